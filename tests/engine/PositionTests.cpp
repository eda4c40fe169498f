#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/Position.h"

namespace tallyline {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct Step {
    std::int32_t position;
    std::int32_t step;
    bool fits;
};

class AdvanceCase : public ::testing::TestWithParam<Step> {};

// The guard that every forward step of the scan goes through: exact at the 32-bit boundary.
TEST_P(AdvanceCase, RefusesOnlyASumPastTheLargestPosition) {
    const Step& c = GetParam();
    if (c.fits) {
        EXPECT_EQ(Advance(c.position, c.step), std::int64_t{c.position} + c.step);
    } else {
        EXPECT_THROW(Advance(c.position, c.step), PositionOverflow);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Position, AdvanceCase,
    ::testing::Values(Step{1, 1, true}, Step{0, 0, true}, Step{kMax, 0, true},
                      // the last character of a text of 2^31 - 1 characters: fits
                      Step{kMax - 1, 1, true},
                      // past that last character: position 2^31 does not fit
                      Step{kMax, 1, false},
                      // a three-character symbol ending the text, or a nested level's count
                      Step{kMax - 3, 3, true}, Step{kMax - 2, 3, false}, Step{1, kMax - 1, true},
                      Step{2, kMax - 1, false}, Step{kMax, kMax, false}));

}  // namespace
}  // namespace tallyline
