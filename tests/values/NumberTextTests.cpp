#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "values/NumberText.h"
#include "values/Value.h"

namespace tallyline {
namespace {

struct Parse {
    std::string text;
    std::optional<double> number;
};

class ParseNumberCase : public ::testing::TestWithParam<Parse> {};

TEST_P(ParseNumberCase, ReadsWholeNumericTextOnly) {
    const Parse& c = GetParam();
    const std::optional<double> got = ParseNumber(c.text);
    ASSERT_EQ(got.has_value(), c.number.has_value()) << "'" << c.text << "'";
    if (got) {
        EXPECT_EQ(*got, *c.number) << c.text;
        EXPECT_EQ(std::signbit(*got), std::signbit(*c.number)) << c.text;
    }
}

const double kMin = std::numeric_limits<double>::denorm_min();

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
        Parse{std::string(400, '9') + "e-400", std::stod(std::string(400, '9') + "e-400")},
        // not numeric, or too large
        Parse{"", std::nullopt}, Parse{".", std::nullopt}, Parse{"+", std::nullopt},
        Parse{"-", std::nullopt}, Parse{"e5", std::nullopt}, Parse{"1e", std::nullopt},
        Parse{"1e+", std::nullopt}, Parse{"1.2.3", std::nullopt}, Parse{" 1", std::nullopt},
        Parse{"1 ", std::nullopt}, Parse{"1,5", std::nullopt}, Parse{"0x10", std::nullopt},
        Parse{"inf", std::nullopt}, Parse{"nan", std::nullopt}, Parse{"infinity", std::nullopt},
        Parse{"--1", std::nullopt}, Parse{"+-1", std::nullopt}, Parse{"1e5.0", std::nullopt},
        Parse{"SQR", std::nullopt}, Parse{"1d5", std::nullopt}, Parse{"1e400", std::nullopt},
        Parse{"-1e400", std::nullopt}, Parse{std::string(400, '9'), std::nullopt},
        Parse{"1.8e308", std::nullopt}, Parse{std::string("1\0", 2), std::nullopt}));

struct Format {
    double number;
    const char* text;
};

class FormatCase : public ::testing::TestWithParam<Format> {};

TEST_P(FormatCase, WritesShortestRoundTripDigits) {
    const Format& c = GetParam();
    EXPECT_EQ(ToText(Value(c.number)), c.text);
    if (std::isfinite(c.number)) {
        const std::optional<double> back = ParseNumber(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, FormatCase,
    ::testing::Values(Format{0.0, "0"}, Format{-0.0, "0"}, Format{1.0, "1"}, Format{-2.5, "-2.5"},
                      Format{100000.0, "100000"}, Format{0.000001, "0.000001"},
                      Format{0.30000000000000004, "0.30000000000000004"},
                      Format{123456789012345680.0, "123456789012345680"},
                      Format{1e20, "100000000000000000000"}, Format{1e21, "1e+21"},
                      Format{1.5e-7, "1.5e-7"}, Format{1e-7, "1e-7"},
                      Format{8.218407461554972e+307, "8.218407461554972e+307"},
                      Format{-1.7976931348623157e308, "-1.7976931348623157e+308"},
                      Format{5e-324, "5e-324"}, Format{363.8823325799681, "363.8823325799681"},
                      Format{1.0 / 3.0, "0.3333333333333333"}, Format{0.1, "0.1"}));

TEST(ValueToText, OtherKinds) {
    EXPECT_EQ(ToText(Value()), "");
    EXPECT_EQ(ToText(Value("SQR")), "SQR");
    EXPECT_EQ(ToText(Value(std::int32_t{-2147483647 - 1})), "-2147483648");
    EXPECT_EQ(ToText(Value(std::int32_t{42})), "42");
}

TEST(NumberText, IgnoresTheProcessLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) german = std::setlocale(LC_NUMERIC, "de_DE");
    EXPECT_EQ(ParseNumber("2.5"), std::optional<double>(2.5));
    EXPECT_FALSE(ParseNumber("2,5").has_value());
    EXPECT_EQ(ToText(Value(2.5)), "2.5");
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
        if (after > 0 || before == 0) text += "." + digits(after == 0 && before == 0 ? 1 : after);
        if (round % 10 == 0) text += digits(static_cast<int>(random() % 25));  // long mantissas
        if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        const auto got = ParseNumber(text);
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_TRUE(got.has_value()) << text;
        ASSERT_EQ(*got, expected) << text;
        ASSERT_EQ(std::signbit(*got), std::signbit(expected)) << text;
    }
}

}  // namespace
}  // namespace tallyline
