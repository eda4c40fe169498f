#include <gtest/gtest.h>
#include <tallyline/values/Value.h>
#include <tallyline/values/ValueFault.h>

#include <bit>
#include <cctype>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "values/NumberText.h"

namespace tallyline {
namespace {

// An empty number means that ParseNumber must refuse the text, which is not the same as reading it
// as 0.
struct Parse {
    std::string text;
    std::optional<double> number;
};

// A test name from a row's text: letters and digits kept, every other byte spelled out, cut
// short for long texts; the row's index keeps names unique.
std::string NameOf(std::string_view text, std::size_t index) {
    // GoogleTest allows only letters, digits and underscores here. "-5." at index 3 becomes
    // "r3__minus_5_pt_", and an empty text still gets a name from its index.
    std::string name = "r" + std::to_string(index) + "_";
    for (const char c : text.substr(0, 24)) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can
        // be.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (c == '.') {
            name += "_pt_";
        } else if (c == '-') {
            name += "_minus_";
        } else if (c == '+') {
            name += "_plus_";
        } else {
            name += "_x" + std::to_string(static_cast<unsigned char>(c)) + "_";
        }
    }
    if (text.size() > 24) name += "_etc" + std::to_string(text.size());
    return name;
}

void PrintTo(const Parse& c, std::ostream* os) {
    *os << "'" << c.text.substr(0, 40) << (c.text.size() > 40 ? "...'" : "'");
}

class ParseNumberCase : public ::testing::TestWithParam<Parse> {};

TEST_P(ParseNumberCase, ReadsWholeNumericTextOnly) {
    const Parse& c = GetParam();
    const std::optional<double> got = ParseNumber(c.text);
    // Stops the test on a mismatch, so the dereferences below have a value on both sides.
    ASSERT_EQ(got.has_value(), c.number.has_value()) << "'" << c.text << "'";
    if (got) {
        EXPECT_EQ(*got, *c.number) << c.text;
        // -0.0 == 0.0 holds, so only this line tells "-0" from "0" and checks that "-1e-400" keeps
        // its sign when it shrinks to zero.
        EXPECT_EQ(std::signbit(*got), std::signbit(*c.number)) << c.text;
    }
}

const double kMin = std::numeric_limits<double>::denorm_min();

// Too small and too large are treated differently: "1e-400" reads as 0, while "1e400" is refused.
// "3e-324" is more than half the smallest subnormal, about 4.94e-324, and so rounds up to it. A
// long run of zeros must be weighed together with the exponent: 330 zeros and a 1 after the point
// are 1e-331, which E331 brings back to exactly 1. The last row passes its length because a plain
// literal would end at the null byte.
INSTANTIATE_TEST_SUITE_P(
    NumberText, ParseNumberCase,
    ::testing::Values(
        Parse{"12", 12.0}, Parse{"5.", 5.0}, Parse{".5", 0.5}, Parse{"12.25", 12.25},
        Parse{"+3", 3.0}, Parse{"-3", -3.0}, Parse{"-0", -0.0}, Parse{"007", 7.0},
        Parse{"1e3", 1000.0}, Parse{"1E+3", 1000.0}, Parse{"2.5e-1", 0.25}, Parse{".5e1", 5.0},
        Parse{"0.1", 0.1}, Parse{"9007199254740993", 9007199254740992.0},
        Parse{"1.7976931348623157e308", std::numeric_limits<double>::max()},
        Parse{"4.9406564584124654e-324", kMin}, Parse{"3e-324", kMin}, Parse{"1e-400", 0.0},
        Parse{"-1e-400", -0.0}, Parse{"0e999999", 0.0},
        Parse{"0.0000000000000000000000001e-300", 0.0},
        // No digit needed after the point, also with a sign or an exponent.
        Parse{"-5.", -5.0}, Parse{"5.e3", 5000.0}, Parse{"-5.E-1", -0.5},
        // Exponents past any 64-bit integer: only their sign and size matter.
        Parse{"1e-10000000000000000000", 0.0}, Parse{"-1e-10000000000000000000", -0.0},
        Parse{"0.5e-99999999999999999999999", 0.0},
        Parse{std::string(400, '9') + "e-400", std::stod(std::string(400, '9') + "e-400")},
        // Leading fraction zeros and a positive exponent: still the number written.
        Parse{"0." + std::string(330, '0') + "1E1", 0.0},
        Parse{"0." + std::string(330, '0') + "1E331", 1.0},
        Parse{"-0." + std::string(330, '0') + "25E331", -2.5},
        Parse{"0." + std::string(323, '0') + "5", kMin},
        // not numeric, or too large
        Parse{"", std::nullopt}, Parse{".", std::nullopt}, Parse{"+", std::nullopt},
        Parse{"-", std::nullopt}, Parse{"e5", std::nullopt}, Parse{"1e", std::nullopt},
        Parse{"1e+", std::nullopt}, Parse{"1.2.3", std::nullopt}, Parse{" 1", std::nullopt},
        Parse{"1 ", std::nullopt}, Parse{"1,5", std::nullopt}, Parse{"0x10", std::nullopt},
        Parse{"inf", std::nullopt}, Parse{"nan", std::nullopt}, Parse{"infinity", std::nullopt},
        Parse{"--1", std::nullopt}, Parse{"+-1", std::nullopt}, Parse{"1e5.0", std::nullopt},
        Parse{"SQR", std::nullopt}, Parse{"1d5", std::nullopt}, Parse{"1e400", std::nullopt},
        Parse{"-1e400", std::nullopt}, Parse{std::string(400, '9'), std::nullopt},
        Parse{"1.8e308", std::nullopt}, Parse{"1e10000000000000000000", std::nullopt},
        Parse{"-1e99999999999999999999999", std::nullopt},
        Parse{std::string("1\0", 2), std::nullopt}),
    [](const auto& row) { return NameOf(row.param.text, row.index); });

// Each row is used in both directions, so the text must be what the number is written as and must
// also read back as it.
struct Format {
    double number;
    std::string text;
};

void PrintTo(const Format& c, std::ostream* os) {
    *os << "'" << c.text.substr(0, 40) << (c.text.size() > 40 ? "...'" : "'");
}

class FormatCase : public ::testing::TestWithParam<Format> {};

TEST_P(FormatCase, WritesShortestRoundTripDigits) {
    const Format& c = GetParam();
    EXPECT_EQ(ToText(Value(c.number)), c.text);
    const std::optional<double> back = ParseNumber(c.text);
    ASSERT_TRUE(back.has_value());
    // Compares by value, since -0.0 is written as "0" and comes back as +0.
    EXPECT_EQ(*back, c.number);
}

// Just below 1e21 neighbouring Doubles are 131072 apart. 9.999999999999999e20 is one step down, so
// its exact digits are 999999999999999868928, where padding the shortest digits with zeros would
// give 999999999999999900000. The division by 1.0000000000000002 lands two steps down, at
// 999999999999999737856.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FormatCase,
    ::testing::Values(
        Format{0.0, "0"}, Format{-0.0, "0"}, Format{1.0, "1"}, Format{-2.5, "-2.5"},
        Format{100000.0, "100000"}, Format{0.000001, "0.000001"},
        Format{0.30000000000000004, "0.30000000000000004"},
        Format{123456789012345680.0, "123456789012345680"}, Format{1e20, "100000000000000000000"},
        Format{363.8823325799681, "363.8823325799681"}, Format{1.0 / 3.0, "0.3333333333333333"},
        Format{0.1, "0.1"},
        // From 1e21 up: an exponent without a sign, which no expression would split.
        Format{1e21, "1e21"}, Format{-1e21, "-1e21"}, Format{1.5e300, "1.5e300"},
        Format{-1.5e300, "-1.5e300"},
        Format{1267650600228229401496703205376.0, "1.2676506002282294e30"},
        // From 2^53 up to 1e21: whole numbers in their exact digits.
        Format{9.999999999999999e20, "999999999999999868928"},
        Format{0x1p64, "18446744073709551616"}, Format{-0x1p60, "-1152921504606846976"},
        Format{0x1p69, "590295810358705651712"},
        Format{1e21 / 1.0000000000000002, "999999999999999737856"},
        Format{0x1p53, "9007199254740992"}, Format{0x1p53 + 2, "9007199254740994"},
        Format{0x1p53 - 1, "9007199254740991"}, Format{-(0x1p53 - 1), "-9007199254740991"},
        Format{0x1.fffffffffffffp52 * 2, "18014398509481982"},
        // Below 2^53 the shortest digits are already exact; a fraction keeps its
        // shortest digits.
        Format{4503599627370495.5, "4503599627370495.5"},
        Format{8.218407461554972e+307, "8.218407461554972e307"},
        Format{-1.7976931348623157e308, "-1.7976931348623157e308"},
        // Below 1e-6: plain decimal with its leading zeros.
        Format{1e-7, "0.0000001"}, Format{1.5e-7, "0.00000015"},
        Format{1.0 / 3e7, "0.000000033333333333333334"},
        Format{9.999999999999997e-7, "0.0000009999999999999997"},
        Format{-2.2250738585072014e-308, "-0." + std::string(307, '0') + "22250738585072014"},
        Format{5e-324, "0." + std::string(323, '0') + "5"},
        Format{-5e-324, "-0." + std::string(323, '0') + "5"}),
    [](const auto& row) { return NameOf(row.param.text, row.index); });

// ParseNumber refuses "inf" and "nan", so no text for these could be read back; formatting must
// throw instead of returning one.
TEST(NumberText, InfinityAndNaNHaveNoText) {
    EXPECT_THROW(FormatNumber(std::numeric_limits<double>::infinity()), ValueFault);
    EXPECT_THROW(FormatNumber(-std::numeric_limits<double>::infinity()), ValueFault);
    EXPECT_THROW(FormatNumber(std::numeric_limits<double>::quiet_NaN()), ValueFault);
}

// Every finite Double, whatever its exponent and sign (random bit patterns reach subnormals
// and both extremes), is written with no sign or "+" inside and reads back exactly.
TEST(NumberText, EveryFiniteDoubleReadsBack) {
    std::mt19937_64 random(20261218);
    for (int round = 0; round < 200000; ++round) {
        // Uniform bits make each exponent equally likely, whereas numbers drawn evenly from a
        // range would almost never be tiny.
        const double x = std::bit_cast<double>(random());
        // Infinities and NaNs, about one pattern in 2,048, use up their round without a check.
        if (!std::isfinite(x)) continue;
        const std::string text = FormatNumber(x);
        ASSERT_EQ(text.find_first_of("+", 0), std::string::npos) << text;
        // The search starts at index 1 so that a leading minus passes: "-1.5e300" is fine, but
        // "1e-7" would fail with its minus at index 2.
        ASSERT_EQ(text.find('-', 1), std::string::npos) << text;
        const std::optional<double> back = ParseNumber(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(*back, x) << text;
    }
}

TEST(ValueToText, OtherKinds) {
    EXPECT_EQ(ToText(Value()), "");
    EXPECT_EQ(ToText(Value("SQR")), "SQR");
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the smallest
    // value cannot be spelled as a negated int literal.
    EXPECT_EQ(ToText(Value(std::int32_t{-2147483647 - 1})), "-2147483648");
    EXPECT_EQ(ToText(Value(std::int32_t{42})), "42");
}

TEST(NumberText, IgnoresTheProcessLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // LC_NUMERIC is the category that sets the decimal separator, so a machine with just the plain
    // de_DE locale can still run the check.
    if (!german) german = std::setlocale(LC_NUMERIC, "de_DE");
    EXPECT_EQ(ParseNumber("2.5"), std::optional<double>(2.5));
    // The comma is refused even while it is the separator of the current locale.
    EXPECT_FALSE(ParseNumber("2,5").has_value());
    EXPECT_EQ(ToText(Value(2.5)), "2.5");
    // Set back before the skip, which returns at once; a comma locale left behind would make
    // strtod stop at the point in later tests.
    std::setlocale(LC_ALL, "C");
    if (!german) GTEST_SKIP() << "no German locale on this machine";
}

}  // namespace
}  // namespace tallyline

namespace tallyline {
namespace {

// Random decimal texts of every shape, short and long, read against the C library's
// correctly rounded conversion.
TEST(NumberText, ReadsEveryShapeCorrectlyRounded) {
    // The fixed seed gives the same texts on each run of a build, so a failure can be reproduced.
    std::mt19937_64 random(12345);
    const auto digits = [&](int count) {
        std::string text;
        for (int k = 0; k < count; ++k) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int round = 0; round < 200000; ++round) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int before = static_cast<int>(random() % 12);
        const int after = static_cast<int>(random() % 12);
        text += digits(before);
        // Makes sure there is at least one digit: with both counts 0 the text is a point and one
        // digit, such as ".7". With 3 and 0 it is a plain "123" without a point.
        if (after > 0 || before == 0) text += "." + digits(after == 0 && before == 0 ? 1 : after);
        // The extra digits, up to 24, extend the fraction if there is a point and the whole part
        // if not.
        if (round % 10 == 0) text += digits(static_cast<int>(random() % 25));  // long mantissas
        // Exponents run from -30 to 29. A whole part has at most 11 + 24 = 35 digits, so the value
        // stays below 1e64 and cannot overflow; that is why each text must give a number below.
        if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        const auto got = ParseNumber(text);
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_TRUE(got.has_value()) << text;
        ASSERT_EQ(*got, expected) << text;
        // Needed for texts such as "-0", where the comparison above accepts either zero.
        ASSERT_EQ(std::signbit(*got), std::signbit(expected)) << text;
    }
}

// One-byte texts have a short way of their own through the plain reader: each must read as the
// general reader reads it, and only a digit is plain.
TEST(NumberText, EveryOneByteTextReadsAsTheGeneralReaderReadsIt) {
    for (int b = 0; b < 256; ++b) {
        const std::string text(1, static_cast<char>(b));
        const std::optional<double> plain = ParsePlainDecimal(text);
        EXPECT_EQ(plain.has_value(), b >= '0' && b <= '9') << "byte " << b;
        if (plain) {
            EXPECT_EQ(*plain, ParseOtherNumber(text)) << "byte " << b;
        }
    }
}

}  // namespace
}  // namespace tallyline
