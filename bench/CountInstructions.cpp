// Evaluates one corpus case a given number of times: count_instructions NAME TIMES (or --list
// for the names; --text TEXT TIMES for a text of one's own). Run under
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
    const bool ownText = argc == 4 && std::string(argv[1]) == "--text";
    if (argc != 3 && !ownText) {
        std::fprintf(stderr, "usage: count_instructions NAME TIMES | --text TEXT TIMES\n");
        return 2;
    }
    const std::string name = argv[ownText ? 2 : 1];
    const int times = std::atoi(argv[ownText ? 3 : 2]);
    std::vector<std::pair<std::string, std::string>> cases;
    if (ownText) cases.emplace_back(name, name);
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
