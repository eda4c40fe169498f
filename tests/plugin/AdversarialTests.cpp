/*
 * Feeds whole expressions to MathPlugin that are very long, malformed or right at a limit, and
 * compares the outcome with a fixed text. The rows of the value list pass one at a time through
 * the Adversarial fixture into one test body, which builds a new plug-in for each row. The last
 * test instead keeps one plug-in through several failing inputs, so that anything left over from a
 * failure shows up in the next answer.
 */
#include <gtest/gtest.h>
#include <tallyline/plugin/MathPlugin.h>

#include <string>

#include "plugin/Repeat.h"

namespace tallyline {
namespace {

using testing::Repeat;

// "(" part "+" part ... ")" with `times` parts.
std::string Group(const std::string& part, int times) {
    // The first part is written before the loop, so the loop starts at 1 and no "+" follows the
    // bracket: Group("1", 3) gives "(1+1+1)".
    std::string text = "(" + part;
    for (int k = 1; k < times; ++k) text += "+" + part;
    return text + ")";
}

struct Hostile {
    const char* name;
    std::string expression;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Hostile.
// It prints only the name, which keeps huge or unprintable expressions out of the test output.
void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

class Adversarial : public ::testing::TestWithParam<Hostile> {};

// Each input is answered with its value or "Error!": no crash, no hang (CTest's timeout guards).
TEST_P(Adversarial, IsAnsweredWithAValueOrError) {
    MathPlugin plugin;
    bool isError = false;
    const Value result = plugin.MathExpression(GetParam().expression, isError);
    // The flag and the empty result must agree in both directions: an error carries no value, and
    // a success carries one.
    EXPECT_EQ(isError, result.IsEmpty());
    EXPECT_EQ(isError ? "Error!" : ToText(result), GetParam().shown);
}

const std::string kAllSymbols = "+-*/^ANDORMODXORSQRTANATNSINCOSEXPLOGABSSGNEQVIMP()";

// Several rows sit on both sides of a limit: 1000 nested brackets give 2, 1001 fail. NulBytes
// passes its length 5, since a plain literal would end at the first NUL, and it is split because
// "\02" would read as one escape. An even count of minus signs cancels, so 510 of them leave 1. In
// DeepFunctions the fourth exp already overflows: 2.7, 15.2, 3.8 million, then too large.
INSTANTIATE_TEST_SUITE_P(
    Plugin, Adversarial,
    ::testing::Values(
        // 50 groups of 100 groups of 100 ones: 1,009,949 characters, worth 500,000.
        Hostile{"MillionCharacterSum", Group(Group(Group("1", 100), 100), 50), "500000"},
        Hostile{"HundredThousandOpenBrackets", Repeat("(", 100000), "Error!"},
        Hostile{"HundredThousandCloseBrackets", Repeat(")", 100000), "Error!"},
        Hostile{"ThousandNestedBrackets", Repeat("(", 1000) + "2" + Repeat(")", 1000), "2"},
        Hostile{"ThousandAndOneNestedBrackets", Repeat("(", 1001) + "2" + Repeat(")", 1001),
                "Error!"},
        Hostile{"ThousandNestedWithAnExtraClose", Repeat("(", 1000) + "2" + Repeat(")", 1001),
                "Error!"},
        Hostile{"NineHundredNinetyNineNestedSqr", Repeat("sqr(", 999) + "16" + Repeat(")", 999),
                "1"},
        Hostile{"NulBytes",
                std::string("1\0+\0"
                            "2",
                            5),
                "Error!"},
        Hostile{"OnlyNul", std::string(3, '\0'), "Error!"},
        Hostile{"InvalidUtf8", "1+\xFF\xFE", "Error!"}, Hostile{"CutUtf8", "2*\xE2\x82", "Error!"},
        Hostile{"LoneCarriageReturn", "1+2\r", "Error!"},
        Hostile{"LoneLineFeed", "\n1+2", "Error!"},
        Hostile{"CrLfSeparates", "1\r\n+\r\n2\r\n", "3"},
        Hostile{"AllSymbolsGlued", kAllSymbols, "Error!"},
        Hostile{"AllSymbolsGluedTwice", kAllSymbols + kAllSymbols, "Error!"},
        Hostile{"OnlyOperators", "+-*/^", "Error!"},
        Hostile{"OnlySigns", Repeat("-", 10000), "Error!"},
        Hostile{"SignsBeforeNumber", Repeat("-", 510) + "1", "1"},
        Hostile{"OnlyWordOperators", "ANDORMODXOREQVIMP", "Error!"},
        Hostile{"OnlyBrackets", Repeat("()", 300), "Error!"},
        Hostile{"FourHundredDigits", "1" + Repeat("0", 400), "Error!"},
        Hostile{"FourHundredDigitFraction", "0." + Repeat("0", 399) + "1", "0"},
        Hostile{"FourHundredDigitsBelowOne", "0." + Repeat("3", 400), "0.3333333333333333"},
        Hostile{"FourHundredDigitsScaled", "." + Repeat("9", 400) + "E1", "10"},
        Hostile{"Overflow", "1e308*10", "Error!"},
        Hostile{"MinModMinusOne", "-2147483648 MOD -1", "0"},
        Hostile{"WordOperandTooLarge", "2147483648 AND 1", "Error!"},
        Hostile{"PowerTower", Repeat("9^", 200) + "9", "Error!"},
        Hostile{"DeepFunctions", Repeat("exp(", 20) + "1" + Repeat(")", 20), "Error!"}));

TEST(AdversarialPlugin, SamePluginAnswersAfterEveryHostileInput) {
    MathPlugin plugin;
    for (const std::string& hostile : {Repeat("(", 100000), Repeat("(", 1001) + Repeat(")", 1001),
                                       std::string("\0", 1), kAllSymbols}) {
        bool isError = false;
        plugin.MathExpression(hostile, isError);
        EXPECT_TRUE(isError);
        // isError is still true here from the failed call, so the plug-in has to clear it itself.
        // The value is 24 + 76 * sqr(20).
        const Value value = plugin.MathExpression("2*12-(-19*4*sqr(32-12))", isError);
        EXPECT_FALSE(isError);
        EXPECT_EQ(ToText(value), "363.8823325799681");
    }
}

}  // namespace
}  // namespace tallyline
