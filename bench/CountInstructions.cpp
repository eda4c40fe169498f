// Evaluates one corpus case a given number of times, for callgrind:
//   count_instructions NAME TIMES           MathExpression(text, isError)
//   count_instructions --report NAME TIMES  MathExpression(text, isError, report)
//   count_instructions --text TEXT TIMES    a text of one's own
//   count_instructions --list               the names of the cases that evaluate
//   count_instructions --list-failing       the names of the cases that fail
// Run under callgrind twice with different counts, the difference divided by the difference of
// the counts is the instructions of one evaluation, free of start-up (scripts/bench.sh --count).
// A named case exits with 1 when its outcome is not the one it is written for (a value, or a
// failure with its report), since its count would then measure something else.
#include <tallyline/plugin/MathPlugin.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/Corpus.h"

namespace {

struct Case {
    std::string name;
    std::string text;
    bool fails;
};

// The cases of one of the corpus's lists.
template <auto List, bool fails>
std::vector<Case> Group() {
    std::vector<Case> cases;
    for (const auto& e : List()) cases.push_back({e.name, e.text, fails});
    return cases;
}

// The groups, the cheapest to build first: a run builds the groups only up to its case's, which
// keeps the start-up that callgrind has to run through short.
constexpr std::vector<Case> (*kGroups[])() = {
    Group<tallyline::bench::Units, false>,
    Group<tallyline::bench::Corpus, false>,
    Group<tallyline::bench::Failing, true>,
    Group<tallyline::bench::Shapes, false>,
};

std::optional<Case> Find(const std::string& name) {
    for (const auto group : kGroups)
        for (Case& c : group())
            if (c.name == name) return std::move(c);
    return std::nullopt;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: count_instructions [--report] NAME TIMES | --text TEXT TIMES | --list | "
                 "--list-failing\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--list" || args[0] == "--list-failing")) {
        // In the order of the corpus: the corpus, its shapes, the units, the failing texts.
        const bool failing = args[0] == "--list-failing";
        for (const int k : {1, 3, 0, 2})
            for (const Case& c : kGroups[k]())
                if (c.fails == failing) std::printf("%s\n", c.name.c_str());
        return 0;
    }
    const bool ownText = args.size() == 3 && args[0] == "--text";
    const bool withReport = args.size() == 3 && args[0] == "--report";
    if (args.size() != 2 && !ownText && !withReport) return Usage();
    const std::string& name = args[args.size() - 2];
    const int times = std::atoi(args.back().c_str());

    const std::optional<Case> found = ownText ? Case{name, name, false} : Find(name);
    if (!found) {
        std::fprintf(stderr, "no case named %s\n", name.c_str());
        return 2;
    }

    tallyline::MathPlugin plugin;
    bool isError = false;
    std::optional<tallyline::FailureReport> report;
    if (withReport) {
        for (int k = 0; k < times; ++k) plugin.MathExpression(found->text, isError, report);
    } else {
        for (int k = 0; k < times; ++k) plugin.MathExpression(found->text, isError);
    }
    if (ownText) return isError ? 1 : 0;
    const char* wrong = isError != found->fails
                            ? (isError ? "failed, where it is written to give a value"
                                       : "gave a value, where it is written to fail")
                        : withReport && isError && !report ? "failed without a report"
                                                           : nullptr;
    if (wrong) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), wrong);
        return 1;
    }
    return 0;
}
