#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "values/ExpLog.h"
#include "values/TestDoubles.h"

namespace tallyline {
namespace {

using testing_doubles::Opaque;
using testing_doubles::SeedOfThisRun;
using testing_doubles::UlpsApart;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct PowCase {
    const char* name;
    double base;
    double exponent;
    double expected;
};

// Powers that a library gets wrong by squaring, exact powers, results at the ends of the
// range, bases near 1 with huge exponents, negative bases and the C library's special cases:
// the results glibc gives, but for the rows marked, where it is off and the expected result is
// the correctly rounded one, worked out in exact decimal arithmetic.
constexpr PowCase kPowCases[] = {
    {"NearOneMillion", 0x1.000001ad7f29bp+0, 0x1.e848p+19, 0x1.1aec7b1e2b426p+0},
    {"Integer773To92", 0x1.828p+9, 0x1.7p+6, 0x1.998a75522964p+882},
    {"Integer6329To60", 0x1.8b9p+12, 0x1.ep+5, 0x1.961b093574dc8p+757},
    {"TwoTo10", 0x1p+1, 0x1.4p+3, 0x1p+10},
    {"TenTo22", 0x1.4p+3, 0x1.6p+4, 0x1.0f0cf064dd592p+73},
    // 10^23 and 3^34 lie exactly halfway between two doubles: the even one, as the literal
    // 1e23 is (glibc gives the odd one).
    {"TenTo23", 0x1.4p+3, 0x1.7p+4, 0x1.52d02c7e14af6p+76},
    {"ThreeTo34", 0x1.8p+1, 0x1.1p+5, 0x1.d9fe779881944p+53},
    // (2^18 - 1)^3, also halfway, from the square of 2^18 - 1.
    {"SquareToThreeHalves", 0x1.ffff00002p+35, 0x1.8p+0, 0x1.fffe80006p+53},
    {"FourToHalf", 0x1p+2, 0x1p-1, 0x1p+1},
    {"OneAndHalfSquared", 0x1.8p+0, 0x1p+1, 0x1.2p+1},
    {"NineToHalf", 0x1.2p+3, 0x1p-1, 0x1.8p+1},
    {"EightToThird", 0x1p+3, 0x1.5555555555555p-2, 0x1p+1},
    {"TwentySevenToTwoThirds", 0x1.bp+4, 0x1.5555555555555p-1, 0x1.1ffffffffffffp+3},
    {"NearOverflow", 0x1p+1, 0x1.fffffffffffffp+9, 0x1.ffffffffffd3ap+1023},
    {"TenTo308", 0x1.4p+3, 0x1.34p+8, 0x1.1ccf385ebc8ap+1023},
    {"TenTo309", 0x1.4p+3, 0x1.35p+8, kInf},
    {"OverflowJustAbove", 0x1.fffffffffffffp+1023, 0x1.0000000000001p+0, kInf},
    {"SmallestSubnormal", 0x1p+1, -0x1.0c8p+10, 0x0.0000000000001p-1022},
    {"HalfSmallestSubnormal", 0x1p+1, -0x1.0ccp+10, 0.0},
    {"TenToMinus320", 0x1.4p+3, -0x1.4p+8, 0x0.00000000007e8p-1022},
    {"SubnormalPower", 0x1.8p-600, 0x1.ca3d70a3d70a4p+0, 0x0.0000000000002p-1022},
    {"ToZero", 0x1.4p+3, -0x1.44p+8, 0.0},
    {"BelowOneHuge", 0x1.fffffffffffffp-1, 0x1p+62, 0x1.44109edb2088fp-739},
    {"AboveOneHuge", 0x1.0000000000001p+0, 0x1.c6bf52634p+49, 0x1.3fa60615291eep+0},
    {"NearOneNegative", 0x1.fffffca501acbp-1, -0x1.6e36p+21, 0x1.5990591ece15p+0},
    {"MinusTwoCubed", -0x1p+1, 0x1.8p+1, -0x1p+3},
    {"MinusThreeToMinus3", -0x1.8p+1, -0x1.8p+1, -0x1.2f684bda12f68p-5},
    {"MinusOneAndHalfTo40", -0x1.8p+0, 0x1.4p+5, 0x1.517168a4523fdp+23},
    {"MinusTenTo21", -0x1.4p+3, 0x1.5p+4, -0x1.b1ae4d6e2ef5p+69},
    {"MinusNearOneEven", -0x1.ccccccccccccdp-1, 0x1.6345785d8ap+56, 0.0},
    {"MinusOddHuge", -0x1.000000006df38p+0, 0x1.fffffffffffffp+52, -kInf},
    {"IdentityTiny", 0x1.23456789abcdep-1000, 0x1p+0, 0x1.23456789abcdep-1000},
    {"IdentityHuge", -0x1.fffffffffffffp+1023, 0x1p+0, -0x1.fffffffffffffp+1023},
    {"ZeroSquared", 0.0, 0x1p+1, 0.0},
    {"ZeroToZero", 0.0, 0.0, 0x1p+0},
    {"ZeroToMinusOne", 0.0, -0x1p+0, kInf},
    {"MinusZeroCubed", -0.0, 0x1.8p+1, -0.0},
    {"OneToHuge", 0x1p+0, 0x1.7e43c8800759cp+996, 0x1p+0},
    {"AnythingToZero", -0x1.ep+2, 0.0, 0x1p+0},
    {"Reciprocal", 0x1.8p+1, -0x1p+0, 0x1.5555555555555p-2},
    // Near halfway between two doubles, where glibc rounds to the farther one.
    {"CloseToHalfway", 0x1.dc59a5054289ep-43, 0x1.48cd3b41f1aacp+4, 0x1.b04b814ef7601p-866},
    {"CloseToHalfwayLarge", 0x1.72ed94d183e9p+21, 0x1.5b7d35f6bfd08p+4, 0x1.9f726d60b5bc7p+467},
};

class PowTable : public testing::TestWithParam<PowCase> {};

TEST_P(PowTable, GivesTheExpectedBits) {
    const PowCase& c = GetParam();
    const double result = RoundedPow(Opaque(c.base), Opaque(c.exponent));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.expected))
        << std::hexfloat << c.base << " ^ " << c.exponent << " gave " << result << ", expected "
        << c.expected;
}

std::string PowCaseName(const testing::TestParamInfo<PowCase>& param) {
    return param.param.name;
}
INSTANTIATE_TEST_SUITE_P(Hard, PowTable, testing::ValuesIn(kPowCases), PowCaseName);

struct OneArgumentCase {
    const char* name;
    double x;
    double expected;
};

constexpr OneArgumentCase kExpCases[] = {
    {"Zero", 0.0, 0x1p+0},
    {"One", 0x1p+0, 0x1.5bf0a8b145769p+1},
    {"MinusOne", -0x1p+0, 0x1.78b56362cef38p-2},
    {"Half", 0x1p-1, 0x1.a61298e1e069cp+0},
    {"Tiny", 0x1.56e1fc2f8f359p-997, 0x1p+0},
    {"MinusTiny", -0x1p-60, 0x1p+0},
    {"LargestFinite", 0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023},
    {"FirstInfinite", 0x1.62e42fefa39fp+9, kInf},
    {"LastNormal", -0x1.6232bdd7abcd2p+9, 0x1.000000000007cp-1022},
    {"Subnormal", -0x1.724p+9, 0x0.0000000000033p-1022},
    {"SmallestSubnormal", -0x1.74910d52d3051p+9, 0x0.0000000000001p-1022},
    {"RoundsToZero", -0x1.74910d52d3052p+9, 0.0},
    // Near halfway between two doubles, where glibc rounds to the farther one.
    {"CloseToHalfway", 0x1.2da731b2199c8p+6, 0x1.bd370e712392p+108},
    {"CloseToHalfwayTiny", -0x1.7b4b2cb3c7057p+8, 0x1.bc28952765343p-548},
};

constexpr OneArgumentCase kLogCases[] = {
    {"One", 0x1p+0, 0.0},
    {"Two", 0x1p+1, 0x1.62e42fefa39efp-1},
    {"E", 0x1.5bf0a8b145769p+1, 0x1p+0},
    {"Ten", 0x1.4p+3, 0x1.26bb1bbb55516p+1},
    {"Million", 0x1.e848p+19, 0x1.ba18a998fffap+3},
    {"AboveOne", 0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
    {"BelowOne", 0x1.fffffffffffffp-1, -0x1p-53},
    {"SqrtHalfBelow", 0x1.6a09e667f3bccp-1, -0x1.62e42fefa39f1p-2},
    {"SqrtTwo", 0x1.6a09e667f3bcdp+0, 0x1.62e42fefa39fp-2},
    {"Largest", 0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
    {"Subnormal", 0x0.00000000048dp-1022, -0x1.6f4db26660656p+9},
    {"SmallestSubnormal", 0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
    {"Zero", 0.0, -kInf},
};

class ExpTable : public testing::TestWithParam<OneArgumentCase> {};
class LogTable : public testing::TestWithParam<OneArgumentCase> {};

TEST_P(ExpTable, GivesTheExpectedBits) {
    const OneArgumentCase& c = GetParam();
    const double result = RoundedExp(Opaque(c.x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.expected))
        << std::hexfloat << "exp " << c.x << " gave " << result << ", expected " << c.expected;
}

TEST_P(LogTable, GivesTheExpectedBits) {
    const OneArgumentCase& c = GetParam();
    const double result = RoundedLog(Opaque(c.x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.expected))
        << std::hexfloat << "log " << c.x << " gave " << result << ", expected " << c.expected;
}

std::string CaseName(const testing::TestParamInfo<OneArgumentCase>& param) {
    return param.param.name;
}
INSTANTIATE_TEST_SUITE_P(Hard, ExpTable, testing::ValuesIn(kExpCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Hard, LogTable, testing::ValuesIn(kLogCases), CaseName);

TEST(ExpLog, HasNoRealPowerOrLogarithmOfANegativeNumber) {
    EXPECT_TRUE(std::isnan(RoundedPow(Opaque(-2.0), Opaque(0.5))));
    EXPECT_TRUE(std::isnan(RoundedPow(Opaque(-8.0), Opaque(1.0 / 3.0))));
    EXPECT_TRUE(std::isnan(RoundedLog(Opaque(-1.0))));
}

// Against glibc where it computes in doubles, as on x86-64; 32-bit x86's glibc computes these on
// the x87 and rounds one result in twenty otherwise, which is why the core uses its own there.
#if defined(__GLIBC__) && !defined(__i386__)
// Compares a function with glibc's on inputs from 'draw': glibc rounds correctly but for a
// small share of results close to halfway between two doubles, so the two may differ by an
// ulp on at most 'allowedShare' of them, never by more. Prints how many differ.
void CompareWithGlibc(const char* name, double allowedShare,
                      const std::function<void(std::mt19937_64&, double&, double&)>& draw,
                      const std::function<double(double, double)>& ours,
                      const std::function<double(double, double)>& glibc) {
    const std::uint64_t seed = SeedOfThisRun("MATH_RANDOM_SEED");
    std::cout << name << " MATH_RANDOM_SEED=" << seed << '\n';
    std::mt19937_64 random(seed);
    constexpr int kDraws = 20000;
    int oneUlp = 0;
    int reported = 0;
    for (int i = 0; i < kDraws; ++i) {
        double x = 0;
        double y = 0;
        draw(random, x, y);
        const double mine = ours(x, y);
        const double reference = glibc(x, y);
        const std::uint64_t apart = UlpsApart(mine, reference);
        if (apart == 1) {
            ++oneUlp;
        }
        if (apart > 1 && reported++ < 10) {
            ADD_FAILURE() << name << " MATH_RANDOM_SEED=" << seed << std::hexfloat << " x=" << x
                          << " y=" << y << " gave " << mine << ", glibc " << reference;
        }
    }
    std::cout << name << ": " << oneUlp << " of " << kDraws << " one ulp from glibc\n";
    EXPECT_LE(oneUlp, static_cast<int>(allowedShare * kDraws))
        << name << " MATH_RANDOM_SEED=" << seed;
}

double Uniform(std::mt19937_64& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

TEST(ExpLogRandom, ExpMatchesGlibc) {
    CompareWithGlibc(
        "exp", 0.004,
        [](std::mt19937_64& random, double& x, double&) {
            x = random() % 4 == 0
                    ? Uniform(random, -1.0, 1.0) * std::exp2(-Uniform(random, 0.0, 60.0))
                    : Uniform(random, -745.2, 709.8);
        },
        [](double x, double) { return RoundedExp(x); },
        [](double x, double) { return std::exp(Opaque(x)); });
}

TEST(ExpLogRandom, LogMatchesGlibc) {
    CompareWithGlibc(
        "log", 0.001,
        [](std::mt19937_64& random, double& x, double&) {
            // Every positive finite double alike by its bits, subnormals included, and some
            // close to 1.
            x = random() % 4 == 0 ? 1.0 + Uniform(random, -1e-3, 1e-3)
                                  : std::bit_cast<double>(random() % 0x7FF0000000000000 + 1);
        },
        [](double x, double) { return RoundedLog(x); },
        [](double x, double) { return std::log(Opaque(x)); });
}

TEST(ExpLogRandom, PowMatchesGlibc) {
    CompareWithGlibc(
        "pow", 0.002,
        [](std::mt19937_64& random, double& x, double& y) {
            switch (random() % 4) {
                case 0:  // wide bases and exponents
                    x = std::exp(Uniform(random, -100.0, 100.0));
                    y = Uniform(random, -30.0, 30.0);
                    break;
                case 1:  // bases near 1, huge exponents
                    x = 1.0 + Uniform(random, -1e-6, 1e-6);
                    y = Uniform(random, -1e8, 1e8);
                    break;
                case 2:  // integer exponents
                    x = Uniform(random, 0.5, 1000.0);
                    y = std::floor(Uniform(random, -100.0, 100.0));
                    break;
                default:  // negative bases, integer exponents
                    x = -Uniform(random, 0.01, 100.0);
                    y = std::floor(Uniform(random, -150.0, 150.0));
                    break;
            }
        },
        [](double x, double y) { return RoundedPow(x, y); },
        [](double x, double y) { return std::pow(Opaque(x), Opaque(y)); });
}
#endif

}  // namespace
}  // namespace tallyline
