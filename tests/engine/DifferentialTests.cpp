#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "engine/EngineScenario.h"

namespace tallyline::testing {
namespace {

bool HasNonAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

// Whether a non-ASCII entry of the scenario's lists stands somewhere in its text.
bool NonAsciiSymbolInText(const EngineScenario& scenario) {
    for (const auto* list : {&scenario.lists.breaks, &scenario.lists.enters, &scenario.lists.exits,
                             &scenario.lists.nons}) {
        if (!*list) continue;
        for (const std::string& symbol : **list) {
            if (HasNonAscii(symbol) && scenario.text.find(symbol) != std::string::npos) return true;
        }
    }
    return false;
}

// Random scenarios, the same ones on every run: the engine must match the plain resolver. The
// generator must also reach what matters: resolutions that complete and ones that fail,
// completed ones whose text holds a non-ASCII symbol, and engines on which no setter ran.
TEST(EngineAgainstReference, RandomScenariosAgree) {
    constexpr unsigned kSeed = 20261218;
    std::mt19937 random(kSeed);
    int completed = 0;
    int failed = 0;
    int completedWithNonAsciiSymbol = 0;
    int withoutSetters = 0;
    for (int round = 0; round < 100000; ++round) {
        std::vector<std::uint8_t> bytes(8 + random() % 40);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        const EngineScenario scenario = DecodeScenario(bytes.data(), bytes.size());
        bool done = false;
        const std::string difference = CheckScenario(scenario, &done);
        ASSERT_EQ(difference, "") << "seed " << kSeed << " round " << round << ": text '"
                                  << scenario.text << "' exit " << scenario.exitNodeIndex;
        ++(done ? completed : failed);
        if (done && NonAsciiSymbolInText(scenario)) ++completedWithNonAsciiSymbol;
        const auto& lists = scenario.lists;
        if (!lists.nons && !lists.breaks && !lists.enters) ++withoutSetters;
    }
    EXPECT_GT(completed, 20000);
    EXPECT_GT(failed, 20000);
    EXPECT_GT(completedWithNonAsciiSymbol, 3000);
    EXPECT_GT(withoutSetters, 1000);
}

TEST(EngineAgainstReference, DeepAndWideTextsAgree) {
    for (const std::string& text :
         {std::string(1000, '(') + "1" + std::string(1000, ')'),
          std::string(1001, '(') + "1" + std::string(1001, ')'), std::string(3000, '('),
          std::string(600, '+'), std::string(511, '+') + "1", std::string(512, '+') + "1"}) {
        EngineScenario scenario;
        scenario.lists.breaks = std::vector<std::string>{"+", "-"};
        scenario.lists.enters = std::vector<std::string>{"("};
        scenario.lists.exits = std::vector<std::string>{")"};
        scenario.lists.nons = std::vector<std::string>{" "};
        scenario.text = text;
        EXPECT_EQ(CheckScenario(scenario), "") << text.substr(0, 20);
    }
}

}  // namespace
}  // namespace tallyline::testing
