#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "values/Arctangent.h"
#include "values/MathLibrary.h"
#include "values/TestDoubles.h"

namespace tallyline {
namespace {

using testing_doubles::Opaque;
using testing_doubles::SeedOfThisRun;
using testing_doubles::UlpsApart;

struct AtanCase {
    const char* name;
    double x;
    double atan;
};

// The arctangent worked out in exact arithmetic and rounded to the nearest double, around each
// place where the computation changes course: the smallest argument it takes as its own
// result, the series bound of 1/10 and the first halving step's tan(pi/8), 1 where it turns
// to 1/x, and the largest argument below pi/2's double.
constexpr AtanCase kAtanCases[] = {
    {"Zero", 0.0, 0.0},
    {"SmallestSubnormal", 0x1p-1074, 0x1p-1074},
    {"BelowTiny", 0x1.fffffffffffffp-29, 0x1.fffffffffffffp-29},
    {"Tiny", 0x1p-28, 0x1p-28},
    {"TenToMinus8", 1e-8, 0x1.5798ee2308c3ap-27},
    {"BelowATenth", 0x1.9999999999999p-4, 0x1.983e282e2cc4cp-4},
    {"ATenth", 0x1.999999999999ap-4, 0x1.983e282e2cc4dp-4},
    {"TanEighthPi", 0x1.a827999fcef32p-2, 0x1.921fb54442d18p-2},
    {"AboveTanEighthPi", 0x1.a827999fcef34p-2, 0x1.921fb54442d1ap-2},
    {"Half", 0.5, 0x1.dac670561bb4fp-2},
    {"BelowOne", 0x1.fffffffffffffp-1, 0x1.921fb54442d18p-1},
    {"One", 1.0, 0x1.921fb54442d18p-1},
    {"AboveOne", 0x1.0000000000001p+0, 0x1.921fb54442d19p-1},
    {"Two", 2.0, 0x1.1b6e192ebbe44p+0},
    {"Three", 3.0, 0x1.3fc176b7a856p+0},
    {"Ten", 10.0, 0x1.789bd2c160054p+0},
    {"TenTo10", 1e10, 0x1.921fb543d4de0p+0},
    {"TenTo16", 1e16, 0x1.921fb54442d18p+0},
    {"TwoTo60", 0x1p+60, 0x1.921fb54442d18p+0},
    {"AboveTwoTo60", 0x1.0000000000001p+60, 0x1.921fb54442d18p+0},
    {"Largest", 0x1.fffffffffffffp+1023, 0x1.921fb54442d18p+0},
    {"Infinity", std::numeric_limits<double>::infinity(), 0x1.921fb54442d18p+0},
};

void PrintTo(const AtanCase& c, std::ostream* out) {
    *out << c.name << " " << std::hexfloat << c.x;
}

class Arctangent : public ::testing::TestWithParam<AtanCase> {};

// The result bit for bit, and its negative for -x (a zero's sign included).
TEST_P(Arctangent, IsCorrectlyRounded) {
    const AtanCase& c = GetParam();
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    EXPECT_EQ(bits(RoundedAtan(Opaque(c.x))), bits(c.atan))
        << std::hexfloat << RoundedAtan(Opaque(c.x));
    EXPECT_EQ(bits(RoundedAtan(Opaque(-c.x))), bits(-c.atan))
        << std::hexfloat << RoundedAtan(Opaque(-c.x));
}

// On Windows the core's Atan is this one, so the table's; elsewhere the C library's, bit for
// bit.
TEST_P(Arctangent, PublicFunctionIsRight) {
    const double x = Opaque(GetParam().x);
#if defined(_WIN32)
    EXPECT_EQ(UlpsApart(mathlib::Atan(x), GetParam().atan), 0u) << std::hexfloat << x;
#else
    EXPECT_EQ(UlpsApart(mathlib::Atan(x), std::atan(x)), 0u) << std::hexfloat << x;
#endif
}

INSTANTIATE_TEST_SUITE_P(Arctangent, Arctangent, ::testing::ValuesIn(kAtanCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ArctangentOfNaN, IsNaN) {
    EXPECT_TRUE(std::isnan(RoundedAtan(Opaque(std::numeric_limits<double>::quiet_NaN()))));
}

#if defined(__GLIBC__) && !defined(__i386__)
// Random doubles of every exponent, and as many between 2^-30 and 2^64 where the computation
// does its work, against x86-64's glibc (32-bit x86's computes on the x87, otherwise), whose
// arctangent is within an ulp and rounded correctly but for a small share: the results are
// within an ulp of glibc's, and differ from them only where glibc rounds to the farther
// double, in at most one case in five hundred. A fresh seed each run, printed; ARCTANGENT_SEED
// replays one.
TEST(ArctangentRandom, AgreesWithGlibc) {
    const std::uint64_t seed = SeedOfThisRun("ARCTANGENT_SEED");
    std::cout << "ARCTANGENT_SEED=" << seed << '\n';
    std::mt19937_64 random(seed);
    constexpr int kSamples = 50000;
    constexpr std::uint64_t kSignAndSignificand = 0x800FFFFFFFFFFFFF;
    int failures = 0;
    int finite = 0;
    int differing = 0;
    for (int i = 0; i < kSamples && failures < 10; ++i) {
        std::uint64_t bits = random();
        if (i % 2 != 0) {
            // A biased exponent from 993 (2^-30) to 1087 (2^64).
            const std::uint64_t exponent = 993 + random() % 95;
            bits = (bits & kSignAndSignificand) | (exponent << 52);
        }
        const double x = std::bit_cast<double>(bits);
        if (!std::isfinite(x)) continue;
        ++finite;
        const double ours = RoundedAtan(x);
        const double glibc = std::atan(x);
        const std::uint64_t apart = UlpsApart(ours, glibc);
        differing += apart != 0 ? 1 : 0;
        if (apart > 1) {
            ++failures;
            ADD_FAILURE() << "ARCTANGENT_SEED=" << seed << " x=" << std::hexfloat << x << ": "
                          << ours << " (glibc " << glibc << ")";
        }
    }
    std::cout << "of " << finite << " arguments, an ulp off glibc: " << differing << '\n';
    EXPECT_LE(differing, finite / 500) << "ARCTANGENT_SEED=" << seed;
}
#endif

}  // namespace
}  // namespace tallyline
