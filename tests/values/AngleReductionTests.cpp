#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "values/AngleReduction.h"
#include "values/Operations.h"
#include "values/TestDoubles.h"

namespace tallyline {
namespace {

using testing_doubles::Opaque;
using testing_doubles::SeedOfThisRun;
using testing_doubles::UlpsApart;

struct AngleCase {
    const char* name;
    double x;
    int quadrant;  // x = (4n + quadrant) * pi/2 + hi + lo
    double hi;
    double lo;
    double sin;
    double cos;
    double tan;
};

// Arguments that a reduction gets wrong unless it is exact, with the reduced angle and the
// results worked out in exact arithmetic and rounded to the nearest double. glibc's own
// functions give these results, except on the two rows closest to a multiple of pi/2, whose
// last digits its reduction misses.
constexpr AngleCase kAngleCases[] = {
    {"Big", 1e308, 2, -0x1.e1ddb71a19305p-2, -0x1.9652d603e4dd6p-57, 0x1.d0472b6b4d936p-2,
     -0x1.c859a523ff229p-1, -0x1.047282056e683p-1},
    {"Largest", 0x1.fffffffffffffp+1023, 2, -0x1.453020ff06b39p-8, -0x1.afad1027849e8p-62,
     0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1, -0x1.4530cfe729484p-8},
    {"TwoTo1023", 0x1p+1023, 2, -0x1.3242cd2724ccep-1, 0x1.02166f75542a7p-59, 0x1.205248cbdb76p-1,
     -0x1.a719f26c232bfp-1, -0x1.5ce6b4c0d02a3p-1},
    {"TenTo22", 1e22, 3, 0x1.19eab99633cd8p-1, -0x1.269e0fc062c98p-57, -0x1.b453ab76bf397p-1,
     0x1.0be2cef01c8f4p-1, -0x1.a0f79c1b6b257p+0},
    // 6381956970095103 * 2^797: of all doubles the one closest to a multiple of pi/2.
    {"ClosestToQuarterTurn", 0x1.6ac5b262ca1ffp+849, 1, 0x1.14ae72e6ba22fp-61,
     -0x1.73eef1477d90ep-118, 0x1p+0, -0x1.14ae72e6ba22fp-61, -0x1.d9ba9a7975636p+60},
    {"NegativeClosest", -0x1.6ac5b262ca1ffp+849, 3, -0x1.14ae72e6ba22fp-61, 0x1.73eef1477d90ep-118,
     -0x1p+0, -0x1.14ae72e6ba22fp-61, 0x1.d9ba9a7975636p+60},
    // 51.83^16/8 as the correctly rounded power gives it, and three doubles above.
    {"PowerQuotient", 0x1.186ba36edfc0ap+88, 3, -0x1.8fca5f1ecc2a9p-1, -0x1.bba1fcfeeb2e3p-55,
     -0x1.6baf5119b3539p-1, -0x1.68628eeeb77b2p-1, 0x1.0258134d31cbcp+0},
    {"PowerQuotientAbove", 0x1.186ba36edfc0dp+88, 1, 0x1.1defc6f36dc1dp-2, 0x1.603f220d038d5p-57,
     0x1.ec2b21d2b469bp-1, -0x1.1a3c389e18be7p-2, -0x1.be6b3a104af3dp+1},
    // Around 2^63, where the x87's own reduction stops.
    {"BelowTwoTo63", 0x1.fffffffffffffp+62, 1, 0x1.2de28699ecf7dp-3, 0x1.d61b698d163b6p-61,
     0x1.fa7299b17573dp-1, -0x1.2ccaf641d4262p-3, -0x1.af0792001f856p+2},
    {"TwoTo63", 0x1p+63, 1, -0x1.82ac8377ff216p-7, 0x1.17955574142a1p-62, 0x1.fff6dfd42dc54p-1,
     0x1.82aa375b3c33ep-7, 0x1.52f50e757941dp+6},
    {"AboveTwoTo63", 0x1.0000000000001p+63, 1, -0x1.5222b2ed2ce2fp-2, -0x1.411ada5d81c6fp-58,
     0x1.e456b818e7397p-1, 0x1.4c0622a6e35dep-2, 0x1.7570667d032edp+1},
    {"NegativeTwoTo63", -0x1p+63, 3, 0x1.82ac8377ff216p-7, -0x1.17955574142a1p-62,
     -0x1.fff6dfd42dc54p-1, 0x1.82aa375b3c33ep-7, -0x1.52f50e757941dp+6},
    {"NegativeBig", -1e308, 2, 0x1.e1ddb71a19305p-2, 0x1.9652d603e4dd6p-57, -0x1.d0472b6b4d936p-2,
     -0x1.c859a523ff229p-1, 0x1.047282056e683p-1},
    {"TwoTo53", 0x1p+53, 3, -0x1.1d1afdb068d79p-1, 0x1.5f73ca773bc62p-55, -0x1.b2a66c8f35586p-1,
     -0x1.0e9918bb35aacp-1, 0x1.9b33af5ae241fp+0},
    // The doubles nearest small multiples of pi/2, and the first above pi/4.
    {"Pi", 0x1.921fb54442d18p+1, 2, -0x1.1a62633145c07p-53, 0x1.f1976b7ed8fbcp-109,
     0x1.1a62633145c07p-53, -0x1p+0, -0x1.1a62633145c07p-53},
    {"HalfPi", 0x1.921fb54442d18p+0, 1, -0x1.1a62633145c07p-54, 0x1.f1976b7ed8fbcp-110, 0x1p+0,
     0x1.1a62633145c07p-54, 0x1.d02967c31cdb5p+53},
    {"NegativeThreeHalvesPi", -0x1.2d97c7f3321d2p+2, 1, 0x1.a79394c9e8a0ap-53,
     0x1.456737b06ea1ap-107, 0x1p+0, -0x1.a79394c9e8a0ap-53, -0x1.3570efd768923p+52},
    {"JustAboveQuarterPi", 0x1.921fb54442d19p-1, 1, -0x1.921fb54442d18p-1, 0x1.cb3b399d747f2p-55,
     0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1, 0x1.0000000000001p+0},
};

void PrintTo(const AngleCase& c, std::ostream* out) {
    *out << c.name << " " << std::hexfloat << c.x;
}

class HardAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(HardAngle, ReducesExactly) {
    const AngleCase& c = GetParam();
    const ReducedAngle a = ReduceAngle(Opaque(c.x));
    EXPECT_EQ(a.quadrant, c.quadrant);
    EXPECT_EQ(a.hi, c.hi);
    // The reduced angle to 100 bits.
    EXPECT_LE(std::fabs(a.lo - c.lo), std::ldexp(std::fabs(c.hi), -100));
}

// The results bit for bit: the table's are correctly rounded, and so are the reduction's.
TEST_P(HardAngle, GivesTheCorrectlyRoundedResults) {
    const AngleCase& c = GetParam();
    const double x = Opaque(c.x);
    EXPECT_EQ(UlpsApart(ReducedSin(x), c.sin), 0u) << std::hexfloat << ReducedSin(x);
    EXPECT_EQ(UlpsApart(ReducedCos(x), c.cos), 0u) << std::hexfloat << ReducedCos(x);
    EXPECT_EQ(UlpsApart(ReducedTan(x), c.tan), 0u) << std::hexfloat << ReducedTan(x);
}

// Where the C library reduces exactly, the core's Sin, Cos and Tan are the library's, bit for
// bit; elsewhere they are the reduction's, so the table's.
TEST_P(HardAngle, PublicFunctionsAreRight) {
    const AngleCase& c = GetParam();
    const double x = Opaque(c.x);
#if defined(_WIN32)
    EXPECT_EQ(Sin(x), c.sin) << std::hexfloat << Sin(x);
    EXPECT_EQ(Cos(x), c.cos) << std::hexfloat << Cos(x);
    EXPECT_EQ(Tan(x), c.tan) << std::hexfloat << Tan(x);
#else
    EXPECT_EQ(UlpsApart(Sin(x), std::sin(x)), 0u);
    EXPECT_EQ(UlpsApart(Cos(x), std::cos(x)), 0u);
    EXPECT_EQ(UlpsApart(Tan(x), std::tan(x)), 0u);
#endif
}

INSTANTIATE_TEST_SUITE_P(AngleReduction, HardAngle, ::testing::ValuesIn(kAngleCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct SmallAngleCase {
    double x;
    double sin;
    double cos;
    double tan;
};

// Within pi/4 of 0, worked out in exact arithmetic and rounded to the nearest double: a zero
// keeps its sign; below about 2^-26 the sine and tangent round to x, the cosine to 1, but for
// the cosine of 2^-26, 1 - 2^-53 and a little more.
constexpr SmallAngleCase kSmallAngleCases[] = {
    {0.0, 0.0, 1.0, 0.0},
    {-0.0, -0.0, 1.0, -0.0},
    {0x1p-1074, 0x1p-1074, 1.0, 0x1p-1074},
    {-1e-300, -1e-300, 1.0, -1e-300},
    {-0x1p-27, -0x1p-27, 1.0, -0x1p-27},
    {0x1p-26, 0x1p-26, 0x1.fffffffffffffp-1, 0x1p-26},
    {0.5, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1, 0x1.17b4f5bf3474ap-1},
    {-0.75, -0x1.5cffc16bf8f0dp-1, 0x1.769fec655211fp-1, -0x1.dcfa36110eeecp-1},
    {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1, 0x1.fffffffffffffp-1},
};

// Within pi/4 of 0 nothing is reduced, and the series gives the correctly rounded results,
// bit for bit.
TEST(AngleReduction, RoundsAQuarterTurnAroundZeroCorrectly) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const SmallAngleCase& c : kSmallAngleCases) {
        const double x = Opaque(c.x);
        const ReducedAngle a = ReduceAngle(x);
        EXPECT_EQ(a.quadrant, 0) << std::hexfloat << x;
        EXPECT_EQ(bits(a.hi), bits(x)) << std::hexfloat << x;
        EXPECT_EQ(a.lo, 0.0) << std::hexfloat << x;
        EXPECT_EQ(bits(ReducedSin(x)), bits(c.sin)) << std::hexfloat << x;
        EXPECT_EQ(bits(ReducedCos(x)), bits(c.cos)) << std::hexfloat << x;
        EXPECT_EQ(bits(ReducedTan(x)), bits(c.tan)) << std::hexfloat << x;
    }
}

#if defined(__GLIBC__) && !defined(__i386__)
// Random doubles of every exponent, and as many between 2^-4 and 2^65 where a calculator's
// arguments mostly lie, against x86-64's glibc (32-bit x86's computes on the x87, otherwise):
// its reduction is exact but for the last digits of the few arguments closest to a multiple
// of pi/2, which random ones never come near, and its results are within an ulp, rounded
// correctly but for a small share. So the reduced angle lies within pi/4 of 0, its quadrant
// gives glibc's signs, the results are within an ulp of glibc's, and they differ from them
// only where glibc rounds to the farther double: in at most one case in a hundred. A fresh
// seed each run, printed; ANGLE_REDUCTION_SEED replays one.
TEST(AngleReduction, AgreesWithGlibcOnRandomArguments) {
    const std::uint64_t seed = SeedOfThisRun("ANGLE_REDUCTION_SEED");
    std::cout << "ANGLE_REDUCTION_SEED=" << seed << '\n';
    std::mt19937_64 random(seed);
    constexpr double kQuarterPiAbove = 0x1.921fb54442d19p-1;
    constexpr int kSamples = 50000;
    constexpr std::uint64_t kSignAndSignificand = 0x800FFFFFFFFFFFFF;
    int failures = 0;
    int finite = 0;
    // How many sines, cosines and tangents are an ulp off glibc's.
    std::array<int, 3> differing{};
    for (int i = 0; i < kSamples && failures < 10; ++i) {
        std::uint64_t bits = random();
        if (i % 2 != 0) {
            // A biased exponent from 1019 (2^-4) to 1087 (2^64).
            const std::uint64_t exponent = 1019 + random() % 69;
            bits = (bits & kSignAndSignificand) | (exponent << 52);
        }
        const double x = std::bit_cast<double>(bits);
        if (!std::isfinite(x)) continue;
        ++finite;
        const ReducedAngle a = ReduceAngle(x);
        const std::array<double, 3> glibc = {std::sin(x), std::cos(x), std::tan(x)};
        const std::array<double, 3> ours = {ReducedSin(x), ReducedCos(x), ReducedTan(x)};
        // sin and cos of x from those of the reduced angle r, whose cosine is positive.
        const bool rNegative = std::signbit(a.hi);
        const bool sineNegative[] = {rNegative, false, !rNegative, true};
        const bool cosineNegative[] = {false, !rNegative, true, rNegative};
        bool right = a.quadrant >= 0 && a.quadrant <= 3 && std::fabs(a.hi) <= kQuarterPiAbove &&
                     std::fabs(a.lo) <= std::ldexp(std::fabs(a.hi), -52) &&
                     std::signbit(glibc[0]) == sineNegative[a.quadrant] &&
                     std::signbit(glibc[1]) == cosineNegative[a.quadrant];
        for (std::size_t k = 0; k < ours.size(); ++k) {
            const std::uint64_t apart = UlpsApart(ours[k], glibc[k]);
            right = right && apart <= 1;
            differing[k] += apart != 0 ? 1 : 0;
        }
        if (!right) {
            ++failures;
            ADD_FAILURE() << "ANGLE_REDUCTION_SEED=" << seed << " x=" << std::hexfloat << x
                          << " quadrant " << a.quadrant << " hi " << a.hi << " lo " << a.lo
                          << ": sin " << ours[0] << " (glibc " << glibc[0] << ") cos " << ours[1]
                          << " (glibc " << glibc[1] << ") tan " << ours[2] << " (glibc " << glibc[2]
                          << ")";
        }
    }
    std::cout << "of " << finite << " arguments, an ulp off glibc: sin " << differing[0] << ", cos "
              << differing[1] << ", tan " << differing[2] << '\n';
    for (const int count : differing) {
        EXPECT_LE(count, finite / 100) << "ANGLE_REDUCTION_SEED=" << seed;
    }
}
#endif

}  // namespace
}  // namespace tallyline
