#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "values/DecimalFallback.h"

namespace tallyline {
namespace {

// Exact decimal values of three points where rounding turns: half the smallest subnormal
// (5^1075 * 10^-1075), halfway between 1 and the next Double (1 + 2^-53) and halfway between
// the largest Double and the next power of two (the overflow edge).
const std::string kHalfSmallest =
    "2470328229206232720882843964341106861825299013071623822127928412503377536351043759326499"
    "1818081799618989828234772285886546332835517796989819938739800539093906315035659515570226"
    "3922908583924491051844359318028499365361525003193704576782492193656236698636584807570015"
    "8576926990370631192827955855133292783433840935197801553124659726357957462276646527282722"
    "0056374006485499977096599470454020828166226237857393450736339007967761930577506740176324"
    "6736009689513405355374585166611342237666786041621596804619144672918403005300575308490487"
    "6539171138659164623952491262365388187963623937328042389101867234849766823508986338858792"
    "5628302755995657524455507255189313690836254779186948667994968324049705821028513185451396"
    "213837722826145437693412532098591327667236328125";
const std::string kHalfAboveOne = "100000000000000011102230246251565404236316680908203125";
const std::string kHalfAboveMax =
    "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490"
    "1797758720709633028641669288791094655554785194040263065748867150582068190890200070838367"
    "6273854845817711531764475730270069855571366959622842914819860834936475292719074168444365"
    "510704342711559699508093042880177904174497792";
const std::string kBelowHalfAboveMax =
    "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490"
    "1797758720709633028641669288791094655554785194040263065748867150582068190890200070838367"
    "6273854845817711531764475730270069855571366959622842914819860834936475292719074168444365"
    "510704342711559699508093042880177904174497791";

struct Read {
    std::string name;
    std::string text;
    double number;
};

void PrintTo(const Read& c, std::ostream* os) {
    *os << c.name;
}

class ReadDecimalCase : public ::testing::TestWithParam<Read> {};

TEST_P(ReadDecimalCase, RoundsCorrectly) {
    const Read& c = GetParam();
    const double got = ReadDecimalWithStrtod(c.text);
    EXPECT_EQ(got, c.number) << c.text.substr(0, 60);
    EXPECT_FALSE(std::signbit(got));
}

const double kMax = std::numeric_limits<double>::max();
const double kInf = std::numeric_limits<double>::infinity();
const double kMin = std::numeric_limits<double>::denorm_min();
// A run of zeros long enough that the digit after it lies past every kept digit.
const std::string kZeros(1000, '0');

INSTANTIATE_TEST_SUITE_P(
    DecimalFallback, ReadDecimalCase,
    ::testing::Values(
        Read{"plain", "12.25", 12.25}, Read{"point_first", ".5", 0.5}, Read{"point_last", "5.", 5},
        Read{"exponent", "25E-1", 2.5}, Read{"plus_exponent", "1e+3", 1000},
        Read{"zero", "000.000e7", 0}, Read{"leading_zeros", "0000.00125", 0.00125},
        Read{"long_integer", "9007199254740993", 9007199254740992.0},
        Read{"huge_exponent", "1e999999999999999999", kInf},
        Read{"tiny_exponent", "1e-999999999999999999", 0},
        Read{"zero_huge_exponent", "0e999999999999", 0},
        // Exponents past what 64 bits hold.
        Read{"exponent_past_64_bits", "1e10000000000000000000", kInf},
        Read{"negative_exponent_past_64_bits", "1e-10000000000000000000", 0},
        Read{"fraction_exponent_past_64_bits", "0.001e+99999999999999999999999999", kInf},
        Read{"digits_exponent_past_64_bits", "123456789012345678901234567890e99999999999999999999",
             kInf},
        // Ties go to the even neighbour; any nonzero digit after them, however far, rounds up.
        Read{"half_smallest", kHalfSmallest + "e-1075", 0},
        Read{"past_half_smallest", kHalfSmallest + kZeros + "1e-2076", kMin},
        Read{"half_above_one", kHalfAboveOne + "e-53", 1},
        Read{"past_half_above_one", kHalfAboveOne + kZeros + "1e-1054", std::nextafter(1.0, 2.0)},
        Read{"past_half_above_one_point", "0." + kHalfAboveOne + kZeros + "1e1",
             std::nextafter(1.0, 2.0)},
        Read{"half_above_max", kHalfAboveMax, kInf},
        Read{"below_half_above_max", kBelowHalfAboveMax, kMax},
        Read{"below_half_above_max_fraction", kBelowHalfAboveMax + "." + kZeros + "9", kMax},
        // The same digits with the point inside and a compensating exponent.
        Read{"half_smallest_point", "0." + kHalfSmallest + "e-323", 0},
        Read{"past_half_smallest_point", "0." + kHalfSmallest + kZeros + "1e-323", kMin}),
    [](const auto& row) { return row.param.name; });

TEST(DecimalFallback, IgnoresTheProcessLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(ReadDecimalWithStrtod("2.5"), 2.5);
    EXPECT_EQ(ReadDecimalWithStrtod("1234567890123456789.5e-3"), 1234567890123456.7895);
    std::setlocale(LC_ALL, "C");
    if (!german) GTEST_SKIP() << "no German locale on this machine";
}

#if defined(__cpp_lib_to_chars)
// Where the standard library reads doubles itself, the fallback gives the same Double for
// random texts of every shape: up to 1,000 digits, exponents from subnormal to overflow.
TEST(DecimalFallback, AgreesWithFromChars) {
    std::mt19937_64 random(20261219);
    const auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t k = 0; k < count; ++k) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    const std::size_t lengths[] = {1, 5, 17, 20, 40, 300, 790, 800, 801, 1000};
    for (int round = 0; round < 100000; ++round) {
        const std::size_t before = lengths[random() % 10] * (random() % 2);
        const std::size_t after = lengths[random() % 10] * (random() % 2);
        std::string text = before == 0 && after == 0 ? "7" : digits(before);
        if (after > 0) text += "." + digits(after);
        if (random() % 8 == 0) text.insert(0, std::string(random() % 400, '0'));
        if (random() % 4 != 0) text += "e" + std::to_string(static_cast<int>(random() % 800) - 400);
        double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(end, text.data() + text.size()) << text;
        if (error == std::errc::result_out_of_range) continue;  // the caller's to tell apart
        ASSERT_EQ(ReadDecimalWithStrtod(text), expected) << text;
    }
}
#endif

}  // namespace
}  // namespace tallyline
