// Evaluates one corpus case a given number of times: count_instructions NAME TIMES (or --list
// for the names). Run under
// callgrind twice with different counts, the difference divided by the difference of the
// counts is the instructions of one evaluation, free of start-up (scripts/bench.sh --count).
#include <tallyline/plugin/MathPlugin.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/Corpus.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const auto& e : tallyline::bench::Corpus()) std::printf("%s\n", e.name.c_str());
        for (const auto& e : tallyline::bench::Shapes()) std::printf("%s\n", e.name.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: count_instructions NAME TIMES\n");
        return 2;
    }
    const std::string name = argv[1];
    const int times = std::atoi(argv[2]);
    std::vector<std::pair<std::string, std::string>> cases;
    for (const auto& e : tallyline::bench::Corpus()) cases.emplace_back(e.name, e.text);
    for (const auto& e : tallyline::bench::Shapes()) cases.emplace_back(e.name, e.text);
    for (const auto& [caseName, text] : cases) {
        if (caseName != name) continue;
        tallyline::MathPlugin plugin;
        bool isError = false;
        for (int k = 0; k < times; ++k) plugin.MathExpression(text, isError);
        return isError ? 1 : 0;
    }
    std::fprintf(stderr, "no case named %s\n", name.c_str());
    return 2;
}
