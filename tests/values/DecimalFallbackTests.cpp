#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "values/DecimalFallback.h"
#include "values/TestDoubles.h"

namespace tallyline {
namespace {

using testing_doubles::SeedOfThisRun;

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
// One less than kHalfAboveMax in the last digit, so a reader that drops the tail of the 309 digits
// would take it for the tie and return infinity.
const std::string kBelowHalfAboveMax =
    "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490"
    "1797758720709633028641669288791094655554785194040263065748867150582068190890200070838367"
    "6273854845817711531764475730270069855571366959622842914819860834936475292719074168444365"
    "510704342711559699508093042880177904174497791";

// A decimal number as significant digits times a power of ten, written "digits" "e" exponent.
struct Decimal {
    std::string digits;
    long long exponent = 0;
    std::string Text() const { return digits + "e" + std::to_string(exponent); }
};

// The exact decimal value of m * 2^e: m * 2^e, or m * 5^-e * 10^e, by schoolbook arithmetic in
// base 10^9.
Decimal Exact(std::uint64_t m, int e) {
    constexpr std::uint64_t kBase = 1'000'000'000;
    std::vector<std::uint64_t> limbs{m % kBase, m / kBase % kBase, m / kBase / kBase};
    const auto times = [&](std::uint64_t factor) {  // factor below 2^32: no overflow
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            carry += limb * factor;
            limb = carry % kBase;
            carry /= kBase;
        }
        for (; carry > 0; carry /= kBase) limbs.push_back(carry % kBase);
    };
    for (int k = e; k >= 31; k -= 31) times(std::uint64_t{1} << 31);
    if (e > 0) times(std::uint64_t{1} << (e % 31));
    for (int k = -e; k >= 13; k -= 13) times(1'220'703'125);  // 5^13
    for (int k = (e < 0 ? -e : 0) % 13; k > 0; --k) times(5);
    while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
    Decimal exact{std::to_string(limbs.back()), e < 0 ? e : 0};
    for (std::size_t k = limbs.size() - 1; k-- > 0;) {
        const std::string limb = std::to_string(limbs[k]);
        exact.digits += std::string(9 - limb.size(), '0') + limb;
    }
    return exact;
}

// The number plus a unit in its digit number `at`, which lies past its last digit.
Decimal Plus(Decimal number, std::size_t at) {
    const std::size_t added = at - number.digits.size();
    number.digits += std::string(added - 1, '0') + "1";
    number.exponent -= static_cast<long long>(added);
    return number;
}

// The number less a unit in its digit number `at`, which lies past its last digit: the last
// digit one less, then nines.
Decimal Minus(Decimal number, std::size_t at) {
    const std::size_t added = at - number.digits.size();
    std::size_t k = number.digits.size() - 1;
    for (; number.digits[k] == '0'; --k) number.digits[k] = '9';
    --number.digits[k];
    number.digits += std::string(added, '9');
    number.exponent -= static_cast<long long>(added);
    return number;
}

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

// The name becomes part of the test's name, so it must be unique in the table and hold letters,
// digits and underscores only.
struct Read {
    std::string name;
    std::string text;
    double number;
};

// GoogleTest finds this by argument-dependent lookup; printing the name keeps texts of over 1,700
// characters out of the output.
void PrintTo(const Read& c, std::ostream* os) {
    *os << c.name;
}

class ReadDecimalCase : public ::testing::TestWithParam<Read> {};

TEST_P(ReadDecimalCase, RoundsCorrectly) {
    const Read& c = GetParam();
    const double got = ReadDecimal(c.text);
    EXPECT_EQ(got, c.number) << std::hexfloat << got << " from " << c.text.substr(0, 60);
    EXPECT_FALSE(std::signbit(got));
}

const double kMax = std::numeric_limits<double>::max();
const double kInf = std::numeric_limits<double>::infinity();
const double kMin = std::numeric_limits<double>::denorm_min();
const double kSmallestNormal = std::numeric_limits<double>::min();
const double kLargestSubnormal = 0x0.fffffffffffffp-1022;
const double kAboveOne = 0x1.0000000000001p0;
// A run of zeros long enough that the digit after it lies past every kept digit.
const std::string kZeros(1000, '0');
// Ties: halfway between two neighbours, m odd, the even neighbour below (m % 4 == 1) or above.
const Decimal kTieAboveOne = Exact(kTwoTo53 + 1, -53);                 // 1 and kAboveOne
const Decimal kTieUpAboveOne = Exact(kTwoTo53 + 3, -53);               // kAboveOne and the next
const Decimal kTieBelowTwo = Exact(2 * kTwoTo53 - 1, -53);             // the last below 2, and 2
const Decimal kTieBelowMax = Exact(2 * kTwoTo53 - 3, 970);             // max and the one below
const Decimal kTieAboveMax = Exact(2 * kTwoTo53 - 1, 970);             // max and 2^1024
const Decimal kTieThreeHalvesMin = Exact(3, -1075);                    // kMin and 2 kMin
const Decimal kTieFiveHalvesMin = Exact(5, -1075);                     // 2 kMin and 3 kMin
const Decimal kTieBelowNormal = Exact(kTwoTo53 - 1, -1075);            // the subnormal edge
const Decimal kTieAboveSmallestNormal = Exact(kTwoTo53 + 1, -1075);    // the least normals
const Decimal kTieUpAboveSmallestNormal = Exact(kTwoTo53 + 3, -1075);  // the next two

INSTANTIATE_TEST_SUITE_P(
    DecimalFallback, ReadDecimalCase,
    ::testing::Values(
        Read{"plain", "12.25", 12.25}, Read{"point_first", ".5", 0.5}, Read{"point_last", "5.", 5},
        Read{"exponent", "25E-1", 2.5}, Read{"plus_exponent", "1e+3", 1000},
        Read{"zero", "000.000e7", 0}, Read{"leading_zeros", "0000.00125", 0.00125},
        Read{"long_integer", "9007199254740993", 9007199254740992.0},
        Read{"long_integer_tie_up", "9007199254740995", 9007199254740996.0},
        Read{"integer_carry", "18446744073709551615", 0x1p64}, Read{"tenth", "0.1", 0.1},
        Read{"near_tie_1e23", "1e23", 1e23}, Read{"huge_exponent", "1e999999999999999999", kInf},
        Read{"tiny_exponent", "1e-999999999999999999", 0},
        Read{"zero_huge_exponent", "0e999999999999", 0},
        Read{"zero_tiny_exponent", "0.0e-99999999999999999999", 0},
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
        Read{"past_half_above_one", kHalfAboveOne + kZeros + "1e-1054", kAboveOne},
        Read{"past_half_above_one_point", "0." + kHalfAboveOne + kZeros + "1e1", kAboveOne},
        Read{"half_above_max", kHalfAboveMax, kInf},
        Read{"below_half_above_max", kBelowHalfAboveMax, kMax},
        Read{"below_half_above_max_fraction", kBelowHalfAboveMax + "." + kZeros + "9", kMax},
        // The same digits with the point inside and a compensating exponent.
        Read{"half_smallest_point", "0." + kHalfSmallest + "e-323", 0},
        Read{"past_half_smallest_point", "0." + kHalfSmallest + kZeros + "1e-323", kMin},
        // A unit in the last kept digit, in the first dropped one, and far past them.
        Read{"tie_plus_digit_800", Plus(kTieAboveOne, 800).Text(), kAboveOne},
        Read{"tie_plus_digit_801", Plus(kTieAboveOne, 801).Text(), kAboveOne},
        Read{"tie_plus_digit_5000", Plus(kTieAboveOne, 5000).Text(), kAboveOne},
        Read{"tie_up", kTieUpAboveOne.Text(), 0x1.0000000000002p0},
        Read{"tie_up_less_digit_800", Minus(kTieUpAboveOne, 800).Text(), kAboveOne},
        Read{"tie_up_less_digit_801", Minus(kTieUpAboveOne, 801).Text(), kAboveOne},
        Read{"tie_up_less_digit_5000", Minus(kTieUpAboveOne, 5000).Text(), kAboveOne},
        // Rounding up out of the binade: the significand carries into the exponent.
        Read{"tie_below_two", kTieBelowTwo.Text(), 2},
        Read{"below_tie_below_two", Minus(kTieBelowTwo, 801).Text(), 0x1.fffffffffffffp0},
        // The largest Double and its neighbours.
        Read{"max_exact", Exact(kTwoTo53 - 1, 971).Text(), kMax},
        Read{"max_short", "1.7976931348623157e308", kMax},
        Read{"below_tie_above_max_short", "1.7976931348623158e308", kMax},
        Read{"above_tie_above_max_short", "1.7976931348623159e308", kInf},
        Read{"tie_above_max_plus_digit_801", Plus(kTieAboveMax, 801).Text(), kInf},
        Read{"tie_above_max_less_digit_801", Minus(kTieAboveMax, 801).Text(), kMax},
        Read{"tie_below_max", kTieBelowMax.Text(), 0x1.ffffffffffffep1023},
        Read{"tie_below_max_plus_digit_801", Plus(kTieBelowMax, 801).Text(), kMax},
        Read{"largest_power_of_ten", "1e308", 1e308}, Read{"past_largest", "1e309", kInf},
        Read{"past_largest_written_long", "10e308", kInf},
        Read{"in_the_binade_past_max", "3e308", kInf},
        Read{"largest_power_written_short", "0.1e309", 1e308},
        // The smallest subnormal, half of it and their neighbourhood.
        Read{"smallest", "4.9406564584124654e-324", kMin}, Read{"smallest_short", "5e-324", kMin},
        Read{"three_e_minus_324", "3e-324", kMin}, Read{"one_e_minus_324", "1e-324", 0},
        Read{"below_half_smallest_short", "2.4703282292062327e-324", 0},
        Read{"above_half_smallest_short", "2.4703282292062328e-324", kMin},
        Read{"half_smallest_less_digit_801", Minus(Exact(1, -1075), 801).Text(), 0},
        Read{"tie_three_halves_smallest", kTieThreeHalvesMin.Text(), 2 * kMin},
        Read{"below_tie_three_halves_smallest", Minus(kTieThreeHalvesMin, 801).Text(), kMin},
        Read{"tie_five_halves_smallest", kTieFiveHalvesMin.Text(), 2 * kMin},
        Read{"past_tie_five_halves_smallest", Plus(kTieFiveHalvesMin, 801).Text(), 3 * kMin},
        // Where the subnormals meet the normals.
        Read{"tie_below_normal", kTieBelowNormal.Text(), kSmallestNormal},
        Read{"below_tie_below_normal", Minus(kTieBelowNormal, 801).Text(), kLargestSubnormal},
        Read{"smallest_normal", "2.2250738585072014e-308", kSmallestNormal},
        Read{"largest_subnormal", "2.2250738585072011e-308", kLargestSubnormal},
        Read{"above_tie_below_normal", "2.2250738585072012e-308", kSmallestNormal},
        Read{"tie_above_smallest_normal", kTieAboveSmallestNormal.Text(), kSmallestNormal},
        Read{"tie_up_above_smallest_normal", kTieUpAboveSmallestNormal.Text(),
             0x1.0000000000002p-1022},
        // Long texts: points and exponents far apart, leading zeros, runs of nines.
        Read{"long_one", "1" + std::string(5000, '0') + "e-5000", 1},
        Read{"long_fraction", "0." + std::string(5000, '0') + "15e5001", 1.5},
        Read{"long_leading_zeros", std::string(5000, '0') + "1.5", 1.5},
        Read{"long_zeros_both_sides",
             std::string(5000, '0') + "." + std::string(5000, '0') + "1e5001", 1},
        Read{"long_integer_point", "123" + std::string(2000, '0') + ".000e-2000", 123},
        Read{"tie_point_inside", "1.00000000000000011102230246251565404236316680908203125", 1},
        Read{"past_tie_point_inside",
             "1.00000000000000011102230246251565404236316680908203125" + kZeros + "1", kAboveOne},
        Read{"nines_to_one", std::string(3000, '9') + "e-3000", 1},
        Read{"nines_fraction_to_one", "0." + std::string(3000, '9'), 1},
        Read{"nines_to_infinity", std::string(3000, '9') + "e-2691", kInf},
        Read{"long_small", "1" + std::string(400, '0') + "e-700", 1e-300}),
    [](const auto& row) { return row.param.name; });

TEST(DecimalFallback, IgnoresTheProcessLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(ReadDecimal("2.5"), 2.5);
    EXPECT_EQ(ReadDecimal("1234567890123456789.5e-3"), 1234567890123456.7895);
    std::setlocale(LC_ALL, "C");
    if (!german) GTEST_SKIP() << "no German locale on this machine";
}

// Texts whose Double a reading by floating-point arithmetic would get wrong in another
// rounding direction.
TEST(DecimalFallback, IgnoresTheRoundingMode) {
    const std::string texts[] = {"0.1",
                                 "1e23",
                                 kTieUpAboveOne.Text(),
                                 Plus(kTieAboveOne, 801).Text(),
                                 kHalfAboveMax,
                                 kBelowHalfAboveMax,
                                 "2.4703282292062328e-324",
                                 kTieBelowNormal.Text(),
                                 "1e400"};
    const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (const std::string& text : texts) {
        const auto nearest = std::bit_cast<std::uint64_t>(ReadDecimal(text));
        for (const int mode : modes) {
            ASSERT_EQ(std::fesetround(mode), 0);
            const auto got = std::bit_cast<std::uint64_t>(ReadDecimal(text));
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(got, nearest) << "mode " << mode << ": " << text.substr(0, 60);
        }
    }
}

#if defined(__cpp_lib_to_chars) || defined(__GLIBC__)
#if defined(__cpp_lib_to_chars)
// The place of a numeric text's leading nonzero digit: 10^(place - 1) <= value < 10^place.
long long LeadingPlace(const std::string& text) {
    const std::size_t end = std::min(text.find_first_of("eE"), text.size());
    const std::size_t point = std::min(text.find('.'), end);
    const std::size_t first = text.find_first_of("123456789");
    const auto place = static_cast<long long>(point) - static_cast<long long>(first);
    const long long exponent = end == text.size() ? 0 : std::strtoll(&text[end + 1], nullptr, 10);
    return (first < point ? place : place + 1) + std::clamp(exponent, -1'000'000LL, 1'000'000LL);
}
#endif

// The Double of a text by the standard library: std::from_chars, correctly rounded in
// libstdc++, or else glibc's strtod, also correctly rounded.
double Expected(const std::string& text) {
#if defined(__cpp_lib_to_chars)
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (end != text.data() + text.size()) ADD_FAILURE() << "not numeric: " << text;
    if (error != std::errc::result_out_of_range) return number;
    // Out of range: too large or too small for a Double.
    return LeadingPlace(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
#else
    return std::strtod(text.c_str(), nullptr);
#endif
}

bool Disagrees(const std::string& text) {
    return std::bit_cast<std::uint64_t>(ReadDecimal(text)) !=
           std::bit_cast<std::uint64_t>(Expected(text));
}

// Digits with at most one point, at least one digit, then "e" or "E", a sign, digits.
bool IsNumeric(std::string_view text) {
    std::size_t at = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) ++digits;
    if (at < text.size() && text[at] == '.') ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) ++digits;
    if (digits == 0) return false;
    if (at == text.size()) return true;
    if (text[at] != 'e' && text[at] != 'E') return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentStart = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    }
    return at == text.size() && at > exponentStart;
}

// A shorter text that still disagrees: runs of characters dropped, long runs first.
std::string Shrink(std::string text) {
    int tries = 50000;  // a bound on the time, far above what shrinking usually takes
    for (std::size_t run = text.size() / 2; run > 0 && tries > 0; run /= 2) {
        for (bool dropped = true; dropped && tries > 0;) {
            dropped = false;
            for (std::size_t at = 0; at + run <= text.size() && tries > 0; --tries) {
                std::string shorter = text.substr(0, at) + text.substr(at + run);
                if (IsNumeric(shorter) && Disagrees(shorter)) {
                    text = std::move(shorter);
                    dropped = true;
                } else {
                    at += run;
                }
            }
        }
    }
    return text;
}

// Random texts of a seed; std::mt19937_64 gives the same numbers in every standard library,
// and `Below` draws from it the same way everywhere.
class Texts {
public:
    explicit Texts(std::uint64_t seed) : random_(seed) {}

    std::string Next() {
        switch (Below(4)) {
            case 0:
                return Digits();
            case 1:
                return Render(Near(Tie()));
            case 2: {
                const std::uint64_t m = Significand();  // sets exponent_, read after it
                return Render(Near(Exact(m, exponent_)));
            }
            default:
                return Render(Truncated(Tie()));
        }
    }

private:
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

    std::string DigitRun(std::size_t count) {
        std::string digits;
        for (std::size_t k = 0; k < count; ++k) digits += static_cast<char>('0' + Below(10));
        return digits;
    }

    // Random digits around a point, up to 1,000 of them, scaled anywhere from below the
    // smallest subnormal to above the largest Double.
    std::string Digits() {
        static constexpr std::size_t kLengths[] = {1, 5, 17, 20, 40, 300, 790, 800, 801, 1000};
        Decimal number{DigitRun(kLengths[Below(10)]), 0};
        number.digits[0] = static_cast<char>('1' + Below(9));
        const long long place = static_cast<long long>(Below(680)) - 345;
        number.exponent = place - static_cast<long long>(number.digits.size());
        return Render(number);
    }

    // A Double's significand and, in exponent_, its power of two: every binade, the subnormal
    // ones and those at the ends drawn more often.
    std::uint64_t Significand() {
        static constexpr std::uint64_t kFields[] = {0, 1, 2, 1022, 1023, 2045, 2046};
        const std::uint64_t field = Below(2) == 0 ? kFields[Below(7)] : Below(2047);
        std::uint64_t fraction = random_() & (kTwoTo53 / 2 - 1);
        if (Below(8) == 0) fraction = Below(2) == 0 ? Below(4) : kTwoTo53 / 2 - 1 - Below(4);
        if (field == 0 && fraction == 0) fraction = 1;
        exponent_ = field == 0 ? -1074 : static_cast<int>(field) - 1075;
        return field == 0 ? fraction : fraction + kTwoTo53 / 2;
    }

    // Halfway between a Double and the next one up.
    Decimal Tie() {
        const std::uint64_t m = Significand();
        return Exact(2 * m + 1, exponent_ - 1);
    }

    // The number itself, or a unit more or less in a digit past its last one.
    Decimal Near(const Decimal& number) {
        static constexpr std::size_t kPast[] = {1, 2, 10, 30, 200, 769, 800, 801, 900};
        const std::size_t at = number.digits.size() + kPast[Below(9)];
        switch (Below(3)) {
            case 0:
                return number;
            case 1:
                return Plus(number, at);
            default:
                return Minus(number, at);
        }
    }

    // The first digits of a number, as short decimal texts of a Double are.
    Decimal Truncated(Decimal number) {
        const std::size_t keep = std::min(number.digits.size(), 1 + Below(25));
        number.exponent += static_cast<long long>(number.digits.size() - keep);
        number.digits.resize(keep);
        return number;
    }

    // The number written with its point anywhere, or none; zeros in front or behind; an
    // exponent that makes up for the point's place, left out or not where it is 0.
    std::string Render(const Decimal& number) {
        std::string digits = number.digits;
        long long exponent = number.exponent;
        if (Below(4) == 0) {  // zeros behind, the exponent less
            const std::size_t zeros = Below(40);
            digits += std::string(zeros, '0');
            exponent -= static_cast<long long>(zeros);
        }
        if (Below(4) == 0) digits.insert(0, std::string(Below(40), '0'));
        std::string text = digits;
        if (Below(4) != 0) {  // a point after `at` digits
            const std::size_t at = Below(digits.size() + 1);
            text.insert(at, ".");
            exponent += static_cast<long long>(digits.size() - at);
            if (at == 0 && Below(2) == 0) text.insert(0, "0");
        }
        if (exponent != 0 || Below(2) == 0) {
            text += Below(2) == 0 ? "e" : "E";
            if (exponent >= 0 && Below(2) == 0) text += "+";
            text += std::to_string(exponent);
        }
        return text;
    }

    std::mt19937_64 random_;
    int exponent_ = 0;
};

// Random texts of many shapes, each read as the standard library reads it. A failure is
// shrunk and printed with the seed; DECIMAL_RANDOM_SEED=<seed> replays a run,
// DECIMAL_RANDOM_ROUNDS=<count> sets its length.
TEST(DecimalFallback, AgreesWithTheStandardLibrary) {
    const std::uint64_t seed = SeedOfThisRun("DECIMAL_RANDOM_SEED");
    const char* rounds = std::getenv("DECIMAL_RANDOM_ROUNDS");
    const long long count = rounds ? std::strtoll(rounds, nullptr, 10) : 20000;
    std::cout << "seed " << seed << ", " << count << " texts (DECIMAL_RANDOM_SEED=" << seed
              << " replays them)\n";
    RecordProperty("seed", std::to_string(seed));
    Texts texts(seed);
    for (long long round = 0; round < count; ++round) {
        const std::string text = texts.Next();
        ASSERT_TRUE(IsNumeric(text)) << "seed " << seed << " round " << round << ": " << text;
        if (!Disagrees(text)) continue;
        const std::string shrunk = Shrink(text);
        FAIL() << "seed " << seed << " round " << round << ": \"" << shrunk << "\" reads as "
               << std::hexfloat << ReadDecimal(shrunk) << ", not " << Expected(shrunk)
               << " (shrunk from " << text.size() << " characters)";
    }
}
#endif

}  // namespace
}  // namespace tallyline
