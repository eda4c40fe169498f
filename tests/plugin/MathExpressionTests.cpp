#include <gtest/gtest.h>
#include <tallyline/plugin/MathPlugin.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "plugin/Repeat.h"

namespace tallyline {
namespace {

// What the window would show: ToText of the value, or "Error!".
std::string Shown(MathPlugin& plugin, std::string_view expression) {
    bool isError = false;
    const Value result = plugin.MathExpression(expression, isError);
    if (isError) {
        EXPECT_TRUE(result.IsEmpty()) << expression;
        return "Error!";
    }
    EXPECT_EQ(result.kind(), Value::Kind::Double) << expression;
    return ToText(result);
}

struct Case {
    std::string expression;
    std::string shown;
};

void PrintTo(const Case& c, std::ostream* os) {
    // Printable ASCII only, so that the test's name stays one clean line.
    const std::string_view text = std::string_view(c.expression).substr(0, 40);
    *os << "'";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            *os << ch;
        } else {
            *os << "\\x"
                << "0123456789ABCDEF"[byte >> 4] << "0123456789ABCDEF"[byte & 15];
        }
    }
    *os << (c.expression.size() > 40 ? "...'" : "'");
}

class Expression : public ::testing::TestWithParam<Case> {
protected:
    static MathPlugin& Plugin() {
        static MathPlugin plugin;  // one plug-in answers every expression afresh
        return plugin;
    }
};

TEST_P(Expression, Shows) {
    EXPECT_EQ(Shown(Plugin(), GetParam().expression), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, Expression,
                         ::testing::Values(Case{"2*12-(-19*4*sqr(32-12))", "363.8823325799681"},
                                           Case{"", "0"}, Case{"  \t", "0"}));

INSTANTIATE_TEST_SUITE_P(
    Precedence, Expression,
    ::testing::Values(Case{"1+2*3^2", "19"}, Case{"2^3^2", "64"}, Case{"(2^3)^2", "64"},
                      Case{"2^(3^2)", "512"}, Case{"8/2/2", "2"}, Case{"8/2*2", "8"},
                      Case{"1-2-3", "-4"}, Case{"2*(3+4)", "14"}, Case{"((1+2))*3", "9"},
                      Case{"7-3 MOD 2", "0"}, Case{"5 AND 3+1", "4"}, Case{"6 OR 1 AND 4", "4"},
                      Case{"5 xor 3", "6"}, Case{"1 EQV 1", "-1"}, Case{"0 IMP 5", "-1"},
                      Case{"7 mod 3", "1"}, Case{"-7 MOD 3", "-1"}, Case{"7 MOD -3", "1"},
                      Case{"5 AND OR 3", "3"}, Case{"2.5 AND 7", "2"}, Case{"3.5 AND 7", "4"},
                      Case{"1/3*3", "1"}, Case{"0.1+0.2", "0.30000000000000004"},
                      Case{"1e21", "1e21"}, Case{"1E3*2", "2000"}, Case{"5.", "5"},
                      Case{"5.e3", "5000"}, Case{"-5.", "-5"}, Case{".5", "0.5"},
                      Case{"2\r\n+3", "5"}, Case{"1\t+\t2", "3"}));

INSTANTIATE_TEST_SUITE_P(Signs, Expression,
                         ::testing::Values(Case{"-3", "-3"}, Case{"--3", "3"}, Case{"-+3", "-3"},
                                           Case{"+3", "3"}, Case{"2*-3", "-6"}, Case{"2-*3", "6"},
                                           Case{"2--3", "5"}, Case{"-(3)", "-3"}, Case{"(3)", "3"},
                                           Case{"-AND 2", "0"}, Case{"-0", "0"}));

INSTANTIATE_TEST_SUITE_P(
    Edges, Expression,
    // A word operator needs an operand on both sides; signs alone do not count as one.
    ::testing::Values(Case{"AND 2", "Error!"}, Case{"2 AND", "Error!"}, Case{"MOD", "Error!"},
                      Case{"2 OR 3 XOR", "Error!"}, Case{"IMP 1 EQV 2", "Error!"},
                      // The negative-base rule starts below 0: a zero base is an ordinary power.
                      Case{"0^0", "1"}, Case{"0^0.5", "0"}, Case{"-0^0.5", "0"},
                      Case{"(0*-1)^0", "1"},
                      // A run of signed operands is added from the left.
                      Case{"0.1+0.2+0.3", "0.6000000000000001"}, Case{"1+1E16-1E16", "0"},
                      Case{"1E16-1E16+1", "1"}, Case{"(0.1+0.2+0.3)", "0.6000000000000001"},
                      // Also a run between word operators.
                      Case{"0.7+1e16-1e16 AND 1", "0"}, Case{"1 AND 1e16-1e16+0.7", "1"},
                      Case{"2 OR 0.7+1e16-1e16", "2"},
                      // The left operand of "^", "*" and a word operator must be a number.
                      Case{"2 AND ^3", "Error!"}, Case{"2 OR *3", "Error!"},
                      Case{"2 MOD /3", "Error!"}, Case{"2 XOR ^3 AND 1", "Error!"}));

INSTANTIATE_TEST_SUITE_P(NegativeBase, Expression,
                         ::testing::Values(Case{"-2^2", "-4"}, Case{"0-2^2", "-4"},
                                           Case{"(-2)^2", "-4"}, Case{"(-8)^(1/3)", "-2"},
                                           Case{"(-2)^0.5", "-1.4142135623730951"},
                                           Case{"2^-1", "0.5"}, Case{"-2^-2", "-0.25"},
                                           Case{"(0-3)^2", "-9"}));

INSTANTIATE_TEST_SUITE_P(
    Functions, Expression,
    ::testing::Values(Case{"sqr(16)", "4"}, Case{"Sqr(16)", "4"}, Case{"SQR(16)", "4"},
                      Case{"sqr (16)", "4"}, Case{"sqr\t(16)", "4"}, Case{"2*sqr(16)", "8"},
                      Case{"-sqr(16)", "-4"}, Case{"sqr(sqr(16))", "2"}, Case{"abs(-2.5)", "2.5"},
                      Case{"ABS(1/3)*3", "1"}, Case{"sgn(-3)", "-1"}, Case{"sgn(0)", "0"},
                      Case{"SGN(2)", "1"}, Case{"log(10)", "2.302585092994046"},
                      Case{"atn(1)*4", "3.141592653589793"}, Case{"exp(1)", "2.718281828459045"},
                      Case{"sin(0)", "0"}, Case{"cos(0)", "1"}, Case{"tan(0)", "0"},
                      Case{"Tan(1)", "1.5574077246549023"},
                      Case{"exp(709.782712893384)", "1.7976931348622732e308"}, Case{"sqr()", "0"},
                      Case{"sqr(-0)", "0"}, Case{"2^sqr(4)", "4"}, Case{"sgn(-3)*abs(-2)", "-2"}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, Expression,
    ::testing::Values(Case{"2(3)", "Error!"}, Case{"2 (3)", "Error!"}, Case{"sqr(16)(2)", "Error!"},
                      Case{"(1)(2)", "Error!"}, Case{"sqr 16", "Error!"}, Case{"sqr", "Error!"},
                      Case{"2 3", "Error!"}, Case{"2+", "Error!"}, Case{"*2", "Error!"},
                      Case{"2)", "Error!"}, Case{"(2", "Error!"}, Case{")", "Error!"},
                      Case{"()", "0"}, Case{"abc", "Error!"}, Case{"1E-5", "Error!"},
                      Case{"2,5", "Error!"}, Case{"1 2+3", "Error!"}, Case{"2**3", "Error!"},
                      Case{"2^*3", "Error!"}, Case{"-^2", "Error!"}, Case{"2\r+3", "Error!"},
                      Case{"2\n+3", "Error!"}, Case{std::string("2\0+3", 4), "Error!"},
                      Case{"\xC3\xA9", "Error!"}, Case{"sqrt(4)", "Error!"},
                      Case{"sgn(0)(2)", "Error!"}));

// Words of two letters that share a symbol's hash slot are no symbol: as an operator (MOD, XOR,
// EQV, IMP, AND, OR) or as a function name (SQR, SIN, LOG, ABS, SGN, TAN, EXP, COS, ATN).
INSTANTIATE_TEST_SUITE_P(
    WordsBesideSymbols, Expression,
    ::testing::Values(Case{"7 ak 3", "Error!"}, Case{"7 bf 3", "Error!"}, Case{"7 cf 3", "Error!"},
                      Case{"7 ba 3", "Error!"}, Case{"7 fe 3", "Error!"}, Case{"7 fg 3", "Error!"},
                      Case{"ab(4)", "Error!"}, Case{"ac(4)", "Error!"}, Case{"ad(4)", "Error!"},
                      Case{"al(4)", "Error!"}, Case{"ao(4)", "Error!"}, Case{"ar(4)", "Error!"},
                      Case{"bb(4)", "Error!"}, Case{"cb(4)", "Error!"}, Case{"dj(4)", "Error!"},
                      Case{"7 mod 3", "1"}, Case{"sqr(4)", "2"}));

INSTANTIATE_TEST_SUITE_P(
    ArithmeticFaults, Expression,
    ::testing::Values(Case{"1/0", "Error!"}, Case{"0/0", "Error!"}, Case{"1/(2-2)", "Error!"},
                      Case{"1e308*10", "Error!"}, Case{"1e308+1e308", "Error!"},
                      Case{"1e308*1+1e308*1", "Error!"}, Case{"1e308+1e308*1", "Error!"},
                      Case{"1e308^1+1e308", "Error!"}, Case{"(1e308*1+1e308*1) AND 0", "Error!"},
                      Case{"10^400", "Error!"}, Case{"1e10000000000000000000", "Error!"},
                      Case{"1e308/0.1", "Error!"}, Case{"0^-1", "Error!"},
                      Case{"sqr(-4)", "Error!"}, Case{"log(0)", "Error!"},
                      Case{"log(-1)", "Error!"}, Case{"exp(710)", "Error!"},
                      Case{"exp(709.79)", "Error!"}, Case{"1e400", "Error!"},
                      Case{"5 MOD 0", "Error!"}, Case{"5 MOD 0.4", "Error!"},
                      Case{"2147483648 AND 1", "Error!"}, Case{"-2147483649 OR 0", "Error!"},
                      Case{"-2147483648 MOD -1", "0"}, Case{"2147483647 AND -1", "2147483647"},
                      Case{"1+sqr(-1)*0", "Error!"}, Case{"log(sqr(-1))", "Error!"}));

using testing::Repeat;

INSTANTIATE_TEST_SUITE_P(
    Capacity, Expression,
    ::testing::Values(
        // 256 terms is 511 tokens: one level holds it; 257 terms is 513 and does not fit.
        Case{Repeat("1+", 255) + "1", "256"}, Case{Repeat("1+", 256) + "1", "Error!"},
        // Exactly 512 tokens, the last slot filled.
        Case{"-" + Repeat("1+", 255) + "1", "254"},
        // 512 tokens before the bracket: its value, even one that takes no slot, finds none;
        // with 511 before it, a bracket's value fills the last slot.
        Case{Repeat("1+", 255) + "-sqr(4)", "Error!"}, Case{Repeat("1+", 255) + "-(4)", "251"},
        Case{Repeat("1+", 255) + "sqr(4)", "257"},
        // The same sum split by brackets fits, since each level has its own 512 slots.
        Case{"(" + Repeat("1+", 255) + "1)+(" + Repeat("1+", 255) + "1)", "512"},
        Case{Repeat("(", 1000) + "7" + Repeat(")", 1000), "7"},
        Case{Repeat("(", 1001) + "7" + Repeat(")", 1001), "Error!"},
        Case{Repeat("sqr(", 999) + "1" + Repeat(")", 999), "1"},
        Case{Repeat("(", 100000), "Error!"}));

INSTANTIATE_TEST_SUITE_P(
    ResultsReadBack, Expression,
    ::testing::Values(Case{"2^100", "1.2676506002282294e30"},
                      Case{"1.2676506002282294e30", "1.2676506002282294e30"},
                      Case{"1/3E7", "0.000000033333333333333334"},
                      Case{"0.000000033333333333333334", "0.000000033333333333333334"},
                      Case{"1/1E7", "0.0000001"}, Case{"-1.5e300", "-1.5e300"},
                      Case{"10^21", "1e21"}, Case{"2*1e21", "2e21"},
                      Case{"0." + std::string(323, '0') + "5", "0." + std::string(323, '0') + "5"},
                      Case{"0." + std::string(323, '0') + "5/2", "0"}));

// A function whose value is not finite at a finite argument fails, wherever that value would go
// on to: an operator or another function could turn an infinity or a NaN into a finite number
// (2^-inf is 0, 1^NaN is 1, 1/-inf is 0). Each such value in each place, its argument an operand,
// a bracket's value, or tokens the function's level works out itself.
std::vector<Case> NonFiniteFunctionValues() {
    const std::vector<std::string> values = {"log(0)",      "log((1-1))", "log((-1))",
                                             "log(-0.5*1)", "sqr((-4))",  "sqr((1-2))",
                                             "exp(710)",    "exp((710))", "exp(1e308)"};
    const std::vector<std::string> places = {
        "#",      "(#)",      "-#",     "1/#",     "-1/#",    "2^#",     "2^-#",     "0.5^#",
        "1^#",    "#^0",      "0*#",    "#-#",     "# MOD 2", "# AND 0", "1 OR #",   "atn(#)",
        "sgn(#)", "cos(1/#)", "abs(#)", "exp(-#)", "log(-#)", "sqr(#)",  "tan(1/#)", "sin(1/#)"};
    std::vector<Case> cases;
    for (const std::string& place : places) {
        for (const std::string& value : values) {
            std::string expression;
            for (const char c : place) expression += c == '#' ? value : std::string(1, c);
            cases.push_back({expression, "Error!"});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NonFiniteFunctionValues, Expression,
                         ::testing::ValuesIn(NonFiniteFunctionValues()));

// Whatever the window shows for a number, typed back, gives the same number and the same text.
TEST(MathPlugin, EveryResultTypedBackGivesItself) {
    MathPlugin plugin;
    std::mt19937_64 random(20261218);
    std::vector<double> numbers = {std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::denorm_min(),
                                   -std::numeric_limits<double>::denorm_min(),
                                   1e21,
                                   9.999999999999999e20,
                                   1e-6,
                                   9.999999999999997e-7};
    while (numbers.size() < 100000) {
        const double x = std::bit_cast<double>(random());
        if (std::isfinite(x)) numbers.push_back(x);
    }
    for (const double x : numbers) {
        const std::string text = ToText(Value(x));
        bool isError = true;
        const Value back = plugin.MathExpression(text, isError);
        ASSERT_FALSE(isError) << text;
        ASSERT_EQ(back.kind(), Value::Kind::Double) << text;
        ASSERT_EQ(back.number(), x == 0.0 ? 0.0 : x) << text;
        ASSERT_EQ(ToText(back), text);
    }
}

// A function of one value is applied without the evaluation passes; through them, as in f(x*1),
// it must give the same value, bit for bit, and fail where they fail: at the edges of every
// domain and for random numbers (the seed is printed with a failure).
TEST(MathPlugin, FunctionOfOneValueAgreesWithThePasses) {
    MathPlugin plugin;
    const auto outcome = [&](const std::string& expression) -> std::optional<double> {
        bool isError = false;
        const Value value = plugin.MathExpression(expression, isError);
        if (isError) return std::nullopt;
        return value.number();
    };
    const std::vector<std::string> functions = {"sqr", "TAN", "Atn", "sin", "cos",
                                                "exp", "log", "abs", "sgn"};
    std::vector<std::string> arguments = {"0",
                                          "1",
                                          "2",
                                          "0.5",
                                          "709.782712893384",
                                          "709.7827128933841",
                                          "710",
                                          "1e308",
                                          "1.5707963267948966",
                                          "3.141592653589793",
                                          "4.9e-324",
                                          "1e-320",
                                          "123456789012345678",
                                          "(-0)",
                                          "(0*-1)",
                                          "(-1)",
                                          "(-1e-300)",
                                          "(-4)",
                                          "(-709)",
                                          "(-745.2)",
                                          "(1e308*10)",
                                          "(sqr(16))",
                                          "(2^0.5)",
                                          "(-(1/3))",
                                          "(1e16+1)"};
    const std::uint64_t seed = 20261219;
    std::mt19937_64 random(seed);
    while (arguments.size() < 3000) {
        const double x = std::bit_cast<double>(random());
        if (std::isfinite(x)) arguments.push_back("(" + ToText(Value(x)) + ")");
    }
    for (const std::string& function : functions) {
        for (const std::string& x : arguments) {
            const std::optional<double> direct = outcome(function + "(" + x + ")");
            const std::optional<double> passes = outcome(function + "(" + x + "*1)");
            ASSERT_EQ(direct.has_value(), passes.has_value())
                << function << "(" << x << "), seed " << seed;
            if (direct) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(*direct),
                          std::bit_cast<std::uint64_t>(*passes))
                    << function << "(" << x << "), seed " << seed;
            }
        }
    }
}

// What one evaluation leaves behind must not reach the next, so these run on one plug-in.
TEST(MathPlugin, EvaluationsInARowAreIndependent) {
    MathPlugin plugin;
    const std::vector<std::pair<std::string, std::string>> runs = {
        // A function's name must not stay the parent of the next plain bracket.
        {"sqr(4)", "2"},
        {"(9)", "9"},
        {"abs(-4)", "4"},
        {"(-9)", "-9"},
        {"1+sqr(16)", "5"},
        {"2*(3)", "6"},
        {"sgn(-2)*sqr(9)", "-3"},
        {"((9))", "9"},
        // After a failure inside a function.
        {"sqr(-1)", "Error!"},
        {"(4)", "4"},
        {"sqr(4", "Error!"},
        {"(16)", "16"},
        {"2*12-(-19*4*sqr(32-12))", "363.8823325799681"},
        {"(1)+(2)", "3"},
        // A level that failed deep inside must leave nothing for a shallower one.
        {"1+(2+(3+(4+(1/0))))", "Error!"},
        {"(5)", "5"},
        {"((6))", "6"}};
    for (const auto& [expression, shown] : runs) {
        EXPECT_EQ(Shown(plugin, expression), shown) << expression;
    }
}

// Every operand of one or two digits, a point and one more, alone and in a sum, is the correctly
// rounded Double of its text; a text of that size that is no plain decimal is no number.
TEST(MathPlugin, ShortDecimalOperandsAreCorrectlyRounded) {
    MathPlugin plugin;
    std::vector<std::string> texts;
    for (char a = '0'; a <= '9'; ++a) {
        for (char c = '0'; c <= '9'; ++c) {
            texts.push_back({a, '.', c});
            for (char b = '0'; b <= '9'; ++b) texts.push_back({a, b, '.', c});
        }
    }
    for (const std::string& text : texts) {
        // The C library's reading, in the "C" locale the tests run in: every library the
        // tests are built with has it, unlike a floating-point std::from_chars.
        const double expected = std::strtod(text.c_str(), nullptr);
        // The operand alone, first in a sum, last in one, and behind a sign.
        std::string first = text;
        first += "+0";
        std::string last = "0+";
        last += text;
        std::string negative = "-";
        negative += text;
        for (const std::string& expression : {text, first, last, negative}) {
            bool isError = true;
            const Value value = plugin.MathExpression(expression, isError);
            ASSERT_FALSE(isError) << expression;
            const double sign = expression[0] == '-' ? -1.0 : 1.0;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value.number()),
                      std::bit_cast<std::uint64_t>(0.0 + sign * expected))
                << expression;
        }
    }
    for (const char* text : {"1..", "..1", "1.x", "x.1", "1.2.", "12..", ".1.", "1.:", "1:.5",
                             "1:5", "12:3", "1/.5x"}) {
        bool isError = false;
        plugin.MathExpression(text, isError);
        EXPECT_TRUE(isError) << text;
    }
}

// Zero results are +0, however the zero came about, with or without word operators.
TEST(MathPlugin, NoResultIsNegativeZero) {
    MathPlugin plugin;
    for (const char* text : {"-0", "0*-1", "-0+-0", "-(0)", "(0*-1)", "-0*1-0", "-sqr(0)", "0/-5",
                             "-0 AND 0", "(0*-1) OR 0", "-(-0)", "--0*-1"}) {
        bool isError = true;
        const Value value = plugin.MathExpression(text, isError);
        ASSERT_FALSE(isError) << text;
        EXPECT_FALSE(std::signbit(value.number())) << text;
    }
}

// A plug-in's engine reports to the plug-in it belongs to, wherever the plug-ins have moved.
TEST(MathPlugin, MovedPluginsEvaluate) {
    const std::string worked = "2*12-(-19*4*sqr(32-12))";
    std::vector<MathPlugin> plugins;
    for (int k = 0; k < 17; ++k) {
        plugins.emplace_back();  // each growth moves the plug-ins made before
        EXPECT_EQ(Shown(plugins.front(), worked), "363.8823325799681");
    }
    for (MathPlugin& plugin : plugins) EXPECT_EQ(Shown(plugin, "sqr(16)+(1)"), "5");
    MathPlugin taken = std::move(plugins.back());
    plugins.pop_back();
    EXPECT_EQ(Shown(taken, worked), "363.8823325799681");
    plugins.erase(plugins.begin());  // moves every other one down by one
    for (MathPlugin& plugin : plugins) EXPECT_EQ(Shown(plugin, "abs(-2)*(3)"), "6");

    std::optional<MathPlugin> held;
    held = MathPlugin();
    EXPECT_EQ(Shown(*held, worked), "363.8823325799681");
    held = std::move(taken);
    EXPECT_EQ(Shown(*held, "sgn(-4)*(2)"), "-2");
    EXPECT_EQ(Shown(taken, "(1)+sqr(4)"), "3");  // the one moved from still evaluates
    held.reset();
}

TEST(MathPlugin, KeepsNoStateBetweenEvaluations) {
    MathPlugin plugin;
    EXPECT_EQ(Shown(plugin, "1/0"), "Error!");
    EXPECT_EQ(Shown(plugin, "2*sqr(16"), "Error!");
    EXPECT_EQ(Shown(plugin, "2*sqr(16)"), "8");
    EXPECT_EQ(Shown(plugin, "(1+2"), "Error!");
    EXPECT_EQ(Shown(plugin, "3"), "3");
    bool isError = true;
    EXPECT_EQ(ToText(plugin.MathExpression("1+1", isError)), "2");
    EXPECT_FALSE(isError);
}

}  // namespace
}  // namespace tallyline
