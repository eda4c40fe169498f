#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/EngineScenario.h"

namespace tallyline::testing {
namespace {

// Random scenarios, the same ones on every run: the engine must match the plain resolver.
TEST(EngineAgainstReference, RandomScenariosAgree) {
    std::mt19937 random(20261218);
    int compared = 0;
    for (int round = 0; round < 100000; ++round) {
        std::vector<std::uint8_t> bytes(8 + random() % 40);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        const EngineScenario scenario = DecodeScenario(bytes.data(), bytes.size());
        const std::string difference = CheckScenario(scenario);
        ASSERT_EQ(difference, "") << "text '" << scenario.text << "' exit "
                                  << scenario.exitNodeIndex;
        ++compared;
    }
    EXPECT_EQ(compared, 100000);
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
