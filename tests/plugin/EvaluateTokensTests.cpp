/*
 * Tests the evaluator on ready-made token lists, and the symbol table and its lookup on their own.
 * Each Case row goes through Evaluate, which fills a 512-slot list owned by the test, runs
 * EvaluateTokens and turns the outcome into text. The test then inspects the same list, because
 * slots past the tokens must be empty after a call. The symbol tests need no expected values of
 * their own: they derive them from SymbolTable.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/EvaluateTokens.h"
#include "plugin/SymbolTable.h"
#include "values/Text.h"

namespace tallyline::math {
namespace {

// A token list written token by token: strings are Texts, numbers are Doubles.
struct Token {
    Value value;
    // Neither constructor is explicit, so one braced list can mix both kinds, as in {"2", "^",
    // 0.5}. The kind matters: a text still has to be read as a number or operator, while a Double
    // stands for a value already worked out, such as that of a bracket.
    Token(const char* text) : value(text) {}
    Token(double number) : value(number) {}
};

struct Case {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Token> tokens;
    const char* shown;  // ToText of the value, or "Error!"
};

// Writes the tokens from slot 0 on, so there must be no more of them than the list has slots. The
// list comes from the caller, who can then look at what the evaluator left in it.
std::string Evaluate(const std::vector<Token>& tokens, TokenList& list) {
    for (std::size_t s = 0; s < tokens.size(); ++s) list[s] = tokens[s].value;
    bool reportError = false;
    const Value result =
        EvaluateTokens(list, static_cast<std::int32_t>(tokens.size()), reportError);
    if (reportError) {
        EXPECT_TRUE(result.IsEmpty());
        return "Error!";
    }
    // A success has to be a Double even when no arithmetic took place: {"5"} gives 5 and an empty
    // list gives 0.
    EXPECT_EQ(result.kind(), Value::Kind::Double);
    return ToText(result);
}

class Evaluator : public ::testing::TestWithParam<Case> {};

TEST_P(Evaluator, GivesThisValue) {
    const Case& c = GetParam();
    std::array<Value, 512> listSlots;
    TokenList list(listSlots);
    EXPECT_EQ(Evaluate(c.tokens, list), c.shown);
    // Starts after the last token, so {"7", "MOD", "3"} checks slots 3 to 511. The slots that held
    // the tokens are not checked.
    for (std::size_t s = c.tokens.size(); s < list.size(); ++s) {
        ASSERT_TRUE(list[s].IsEmpty()) << "slot " << s << " left filled";
    }
}

// Rows fix grouping as well as values. Powers group left: (2^3)^2 is 64, not 512. MOD binds looser
// than minus: (7-3) MOD 2 is 0. A negative base keeps its sign outside the power, so -2.0 ^ 2 is
// -4 and -8 to a third is -2. An empty run beside a word operator counts as 0: 5 AND 0 is 0, then
// OR 3 gives 3. EQV and IMP work on bits, so 1 EQV 1 sets all of them and gives -1.
INSTANTIATE_TEST_SUITE_P(
    EvaluateTokens, Evaluator,
    ::testing::Values(
        Case{"WorkedExampleInner", {"32", "-", "12"}, "20"},
        Case{"WorkedExampleMiddle",
             {"-", "19", "*", "4", "*", std::sqrt(20.0)},
             "-339.8823325799681"},
        Case{"WorkedExampleTop", {"2", "*", "12", "-", -339.8823325799681}, "363.8823325799681"},
        Case{"Empty", {}, "0"}, Case{"OneText", {"5"}, "5"}, Case{"OneDouble", {2.5}, "2.5"},
        Case{"Plus", {"+", "3"}, "3"}, Case{"MinusMinus", {"-", "-", "3"}, "3"},
        Case{"MinusPlus", {"-", "+", "3"}, "-3"},
        Case{"SignAfterInfix", {"2", "*", "-", "3"}, "-6"},
        Case{"SignBeforeInfixIsDiscarded", {"2", "-", "*", "3"}, "6"},
        Case{"NegativeBase", {"-", "2", "^", "2"}, "-4"},
        Case{"NegativeBaseFromBracket", {-2.0, "^", "2"}, "-4"},
        Case{"NegativePowerInSum", {"0", "-", "2", "^", "2"}, "-4"},
        Case{"NegativeExponent", {"2", "^", "-", "1"}, "0.5"},
        Case{"NegativeCubeRoot", {-8.0, "^", 0.3333333333333333}, "-2"},
        Case{"NegativeSquareRoot", {-2.0, "^", 0.5}, "-1.4142135623730951"},
        Case{"PowersGroupLeft", {"2", "^", "3", "^", "2"}, "64"},
        Case{"DivisionsGroupLeft", {"8", "/", "2", "/", "2"}, "2"},
        Case{"ProductsGroupLeft", {"8", "/", "2", "*", "2"}, "8"},
        Case{"Precedence", {"1", "+", "2", "*", "3", "^", "2"}, "19"},
        Case{"Mod", {"7", "MOD", "3"}, "1"}, Case{"LowerCaseOperatorText", {"5", "mod", "3"}, "2"},
        Case{"ModLooserThanMinus", {"7", "-", "3", "MOD", "2"}, "0"},
        Case{"AndLooserThanPlus", {"5", "AND", "3", "+", "1"}, "4"},
        Case{"WordOperatorsGroupLeft", {"6", "OR", "1", "AND", "4"}, "4"},
        Case{"Xor", {"5", "XOR", "3"}, "6"}, Case{"Eqv", {"1", "EQV", "1"}, "-1"},
        Case{"Imp", {"0", "IMP", "5"}, "-1"},
        Case{"EmptyRunBetweenWordOperators", {"5", "AND", "OR", "3"}, "3"},
        Case{"SignBeforeWordOperator", {"-", "AND", "2"}, "0"},
        Case{"EmptyRunsEverywhere", {"-", "OR", "OR", "+", "OR", "1"}, "1"},
        Case{"NegativeZero", {"-", "0"}, "0"},
        Case{"SumOfRuns", {"1", "-", "2", "+", 0.5, "-", 0.25}, "-0.75"},
        // failures
        Case{"TwoNumbers", {"2", "3"}, "Error!"}, Case{"BracketThenNumber", {2.0, "3"}, "Error!"},
        Case{"TrailingInfix", {"2", "*"}, "Error!"}, Case{"LeadingInfix", {"*", "2"}, "Error!"},
        Case{"TrailingPlus", {"2", "+"}, "Error!"}, Case{"LoneMinus", {"-"}, "Error!"},
        Case{"UnknownWord", {"abc"}, "Error!"},
        Case{"FunctionWithoutBracket", {"TAN", "3"}, "Error!"},
        Case{"ExitSymbolText", {"2)"}, "Error!"},
        Case{"PowerWithoutBase", {"-", "^", "2"}, "Error!"},
        Case{"PowerOfOperator", {"2", "^", "*", "3"}, "Error!"},
        Case{"ProductOfWordOperator", {"2", "*", "AND", "3"}, "Error!"},
        Case{"DivisionByZero", {"1", "/", "0"}, "Error!"},
        Case{"ZeroByZero", {"0", "/", "0"}, "Error!"},
        Case{"ZeroToNegativePower", {"0", "^", "-", "1"}, "Error!"},
        Case{"PowerOverflow", {"10", "^", "400"}, "Error!"},
        Case{"ProductOverflow", {"1e308", "*", "10"}, "Error!"},
        Case{"SumOverflow", {"1e308", "+", "1e308"}, "Error!"},
        Case{"WordOperandOutOfRange", {"3000000000", "AND", "1"}, "Error!"},
        Case{"ModByZero", {"5", "MOD", "0"}, "Error!"},
        Case{"NumberTooLarge", {"1e400"}, "Error!"}),
    [](const auto& row) { return std::string(row.param.name); });

// The count is one more than the list has slots, so it has to be refused before anything is read
// at index 512.
TEST(EvaluateTokens, TotalCountAbove512Fails) {
    std::array<Value, 512> listSlots;
    TokenList list(listSlots);
    bool reportError = false;
    EXPECT_TRUE(EvaluateTokens(list, 513, reportError).IsEmpty());
    EXPECT_TRUE(reportError);
}

TEST(EvaluateTokens, SumsPassFailsWhenTheRewrittenListPasses512) {
    // Word operators side by side need an empty run each: "1", 256 "OR", "1" rewrites to 513.
    std::int32_t count = 0;
    // Shared by both halves: it is true after the first call, so the second call must reset it for
    // the later check to pass.
    bool reportError = false;
    std::array<Value, 512> wideSlots;
    TokenList wide(wideSlots);
    wide[static_cast<std::size_t>(count++)] = Value("1");
    for (int k = 0; k < 256; ++k) wide[static_cast<std::size_t>(count++)] = Value("OR");
    wide[static_cast<std::size_t>(count++)] = Value("1");
    EvaluateTokens(wide, count, reportError);
    EXPECT_TRUE(reportError);
    // The failed call must also leave the slots from 258 on empty, although the rewriting needed
    // more room than the tokens took.
    for (std::size_t s = static_cast<std::size_t>(count); s < wide.size(); ++s) {
        ASSERT_TRUE(wide[s].IsEmpty());
    }

    std::array<Value, 512> fitsSlots;
    TokenList fits(fitsSlots);
    count = 0;
    fits[static_cast<std::size_t>(count++)] = Value("1");
    // One "OR" fewer fits: 256 runs and 255 operators make 511 entries. The 254 empty runs count
    // as 0, so the result is 1 OR 6, which is 7.
    for (int k = 0; k < 255; ++k) fits[static_cast<std::size_t>(count++)] = Value("OR");
    fits[static_cast<std::size_t>(count++)] = Value("6");
    const Value result = EvaluateTokens(fits, count, reportError);
    EXPECT_FALSE(reportError);
    EXPECT_EQ(ToText(result), "7");
    for (std::size_t s = static_cast<std::size_t>(count); s < fits.size(); ++s) {
        ASSERT_TRUE(fits[s].IsEmpty()) << s;
    }
}

// The symbol lookup against a plain search of the table, letter case aside: every text of one
// byte, every symbol in three spellings, and texts of two and three bytes that are no symbol.
// The plug-in tries a text in front of a bracket as a number only when it is no symbol.
TEST(SymbolTable, NoSymbolIsNumeric) {
    for (const std::string_view symbol : SymbolTable) {
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(IsNumeric(Value(std::string(symbol))));
        // Symbols are matched without regard to letter case, so the lower-case spelling must not
        // pass as a number either.
        std::string lower(symbol);
        for (char& c : lower) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
        EXPECT_FALSE(IsNumeric(Value(lower)));
    }
}

TEST(SymbolIndexOf, FindsExactlyTheSymbolsOfTheTable) {
    // The slow reference: it scans the table in order and gives the first match, or -1. The cast
    // gives both returns one type, which the deduced return type of a lambda requires.
    const auto search = [](std::string_view text) {
        for (std::size_t k = 0; k < SymbolTable.size(); ++k) {
            if (EqualIgnoringCase(SymbolTable[k], text)) return static_cast<std::int32_t>(k);
        }
        return -1;
    };
    // Near misses picked by hand: "AN" and "SQ" stop short of a word, "SQRT" and "abs " run past
    // one. What each should give is left to search.
    std::vector<std::string> texts{"", "OX", "AN", "+-", "SQ", "SQRT", "A", "an", "abs ", "(", ")"};
    // Includes the NUL byte and the bytes above 127. The counter is an int because an unsigned
    // char would wrap before reaching 256.
    for (int b = 0; b < 256; ++b) texts.emplace_back(1, static_cast<char>(b));
    // Every word of two and three letters: most share a hash slot with some symbol.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    // Adds 676 words of two letters and 17,576 of three.
    for (const char a : letters) {
        for (const char b : letters) {
            texts.push_back({a, b});
            for (const char c : letters) texts.push_back({a, b, c});
        }
    }
    for (const std::string_view symbol : SymbolTable) {
        std::string lower(symbol);
        std::string upper(symbol);
        std::string mixed(symbol);
        for (std::size_t k = 0; k < symbol.size(); ++k) {
            // Made unsigned first, so that a byte above 127 could not turn negative in the
            // comparisons below.
            const auto c = static_cast<unsigned char>(symbol[k]);
            lower[k] = static_cast<char>(FoldCase(c));
            // Only a to z move down by 32; signs and brackets stay as they are.
            upper[k] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            // Even positions are lower case and odd ones upper case, so MOD becomes "mOd".
            mixed[k] = k % 2 == 0 ? lower[k] : upper[k];
        }
        texts.insert(texts.end(), {lower, upper, mixed});
    }
    // EXPECT_EQ does not stop the loop, so one run reports every text on which the two lookups
    // differ.
    for (const std::string& text : texts) EXPECT_EQ(SymbolIndexOf(text), search(text)) << text;
}

}  // namespace
}  // namespace tallyline::math
