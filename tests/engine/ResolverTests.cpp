#include <gtest/gtest.h>
#include <tallyline/engine/SymbolEngine.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/RecordingOwner.h"

namespace tallyline::testing {
namespace {

using Log = std::vector<std::string>;

// One resolution's outcome, as the caller sees it.
struct Outcome {
    Value result;
    bool isError = false;
    std::int32_t readed = -99;  // -99: not written
};

// GoogleTest builds a new fixture for each test, so an engine starts with no list set and an empty
// log. The owner stands before the engine because the engine is given its address.
class Resolver : public ::testing::Test {
protected:
    RecordingOwner owner;
    SymbolEngine engine{&owner};

    // With exitNodeIndex -1 the text is a top level; 0 or more takes it as the inside of that node
    // pair, so it must contain the pair's exit symbol to complete.
    Outcome Resolve(std::string_view text, std::int32_t exitNodeIndex = -1) {
        Outcome outcome;
        outcome.isError = true;  // the engine must set it on every return
        Value parent;
        outcome.result =
            engine.ExpressionResolver(text, outcome.readed, outcome.isError, exitNodeIndex, parent);
        return outcome;
    }
};

// The lowercase sqr shows up as SQR because a break symbol is stored as listed; standing in the
// slot before the bracket, it becomes the parent of 32-12.
TEST_F(Resolver, WorkedExampleReportsEveryLevelInnermostFirst) {
    UseCalculatorLists(engine);
    const double root20 = std::sqrt(20.0);
    std::vector<std::int32_t> nestedReaded;
    owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool&, Value& parent) {
        // Like the calculator: SQR(...) collapses into its name's slot; other levels yield a value.
        if (parent.kind() == Value::Kind::Text && parent.text() == "SQR") {
            // Leaving the result Empty gives the bracket no slot of its own, so the root alone
            // stands where SQR was.
            parent = Value(root20);
        } else {
            result = Value("L" + std::to_string(owner.finalizes));
        }
    };
    const Outcome outcome = Resolve("2*12-(-19*4*sqr(32-12))");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(Show(outcome.result), "L3");
    // The text has 23 characters and closes with a bracket: the scan stands at 24 after it and
    // takes one more step before it sees the end.
    EXPECT_EQ(outcome.readed, 25);  // the scan position past the end
    const std::string root = "#" + ToText(Value(root20));
    EXPECT_EQ(owner.log, (Log{
                             "enum 2 ^ ()",
                             "enum 12 ^ ()",
                             "enum 19 ^ -",
                             "enum 4 ^ -",
                             "enum 32 ^ SQR",
                             "enum 12 ^ SQR",
                             "final 32|-|12 ^ SQR",
                             "final -|19|*|4|*|" + root + " ^ -",
                             "final 2|*|12|-|L2 ^ ()",
                         }));
    EXPECT_TRUE(owner.spareSlotsEmpty);
}

// Cases with the calculator's lists and the default owner, which writes R1, R2, ... as the
// result of each level.
struct Case {
    const char* name;
    std::string text;
    Log log;
    bool isError;
    std::int32_t readed;
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CalculatorListsCase : public Resolver, public ::testing::WithParamInterface<Case> {};

TEST_P(CalculatorListsCase, GivesTheseEvents) {
    UseCalculatorLists(engine);
    const Case& c = GetParam();
    const Outcome outcome = Resolve(c.text);
    EXPECT_EQ(owner.log, c.log);
    EXPECT_EQ(outcome.isError, c.isError);
    EXPECT_EQ(outcome.readed, c.readed);
    if (c.isError) {
        EXPECT_TRUE(outcome.result.IsEmpty());
    }
    EXPECT_TRUE(owner.spareSlotsEmpty);
}

// A text that ends in an operand counts to its last character, as "2AND3" gives 5; one that is
// empty or ends in a symbol counts two more, as "2+" gives 4 and "2(3)" gives 6. An operand right
// before a bracket raises no enum line, but it does appear as the node's parent and as a token in
// the enclosing level's final line.
INSTANTIATE_TEST_SUITE_P(
    Resolver, CalculatorListsCase,
    ::testing::Values(
        Case{"Empty", "", {"final  ^ ()"}, false, 2},
        Case{"OnlyBlanks", "  \t ", {"final  ^ ()"}, false, 6},
        Case{"ExitAtTopLevelIsText", "2)", {"enum 2) ^ ()", "final 2) ^ ()"}, false, 2},
        Case{"UnclosedNodeFailsSilently", "(2", {}, true, -99},
        Case{"LoneEnterFails", "(", {}, true, -99},
        Case{"EmptyNode", "()", {"final  ^ ()", "final R1 ^ ()"}, false, 4},
        Case{"OperandBeforeNodeIsItsParent",
             "2(3)",
             {"enum 3 ^ 2", "final 3 ^ 2", "final 2|R1 ^ ()"},
             false,
             6},
        Case{"SecondNodeParentIsFirstResult",
             "(1)(2)",
             {"enum 1 ^ ()", "final 1 ^ ()", "enum 2 ^ R1", "final 2 ^ R1", "final R1|R2 ^ ()"},
             false,
             8},
        Case{"BlankBeforeBracketIsSkipped",
             "sqr (16)",
             {"enum 16 ^ SQR", "final 16 ^ SQR", "final SQR|R1 ^ ()"},
             false,
             10},
        Case{"TrailingOperatorPassesOn", "2+", {"enum 2 ^ ()", "final 2|+ ^ ()"}, false, 4},
        Case{"NoNumberSyntax",
             "1E-5",
             {"enum 1E ^ ()", "enum 5 ^ ()", "final 1E|-|5 ^ ()"},
             false,
             4},
        Case{"SymbolsInsideWords",
             "2AND3",
             {"enum 2 ^ ()", "enum 3 ^ ()", "final 2|AND|3 ^ ()"},
             false,
             5},
        Case{"BreakSymbolAsListedNotAsTyped",
             "absent",
             {"enum ent ^ ()", "final ABS|ent ^ ()"},
             false,
             6},
        Case{"CrLfIsOneSeparator",
             "2\r\n+3",
             {"enum 2 ^ ()", "enum 3 ^ ()", "final 2|+|3 ^ ()"},
             false,
             5},
        Case{"LoneCrStaysInTheOperand",
             "2\r+3",
             {"enum 2\r ^ ()", "enum 3 ^ ()", "final 2\r|+|3 ^ ()"},
             false,
             4},
        Case{"ExitOfNodeEndsBeforeText",
             "(1+2)3",
             {"enum 1 ^ ()", "enum 2 ^ ()", "final 1|+|2 ^ ()", "enum 3 ^ ()", "final R1|3 ^ ()"},
             false,
             6},
        Case{"SymbolCutShortByTheEndIsText",
             "1+sq",
             {"enum 1 ^ ()", "enum sq ^ ()", "final 1|+|sq ^ ()"},
             false,
             4},
        Case{"NestedNodes",
             "((7))",
             {"enum 7 ^ ()", "final 7 ^ ()", "final R1 ^ ()", "final R2 ^ ()"},
             false,
             7}),
    [](const auto& row) { return std::string(row.param.name); });

// The f is stored before its bracket and handed down as the parent. The node writes P over it and
// returns nothing, so the * lands in the very next slot.
TEST_F(Resolver, EmptyNodeResultTakesNoSlot) {
    UseCalculatorLists(engine);
    owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool&, Value& parent) {
        if (owner.finalizes == 1) {
            parent = Value("P");  // the node's result stays Empty
        } else {
            result = Value("top");
        }
    };
    const Outcome outcome = Resolve("1+f(2)*3");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.log.back(), "final 1|+|P|*|3 ^ ()");
}

// The event passes the slot itself, so a text operand can become a Double; the + raises no event
// and stays.
TEST_F(Resolver, OwnerWritesIntoAnOperandSlot) {
    UseCalculatorLists(engine);
    owner.onEnum = [](Value& symbol, Value&) { symbol = Value(7.5); };
    Resolve("1+2");
    EXPECT_EQ(owner.log.back(), "final #7.5|+|#7.5 ^ ()");
}

TEST_F(Resolver, ReportErrorInANestedLevelStopsTheEnclosingOnes) {
    UseCalculatorLists(engine);
    owner.onFinalize = [](TokenList&, std::int32_t, Value& result, bool& reportError, Value&) {
        result = Value("kept");
        reportError = true;
    };
    const Outcome outcome = Resolve("1+(2)+3");
    EXPECT_TRUE(outcome.isError);
    EXPECT_TRUE(outcome.result.IsEmpty());
    EXPECT_EQ(owner.log, (Log{"enum 1 ^ ()", "enum 2 ^ +", "final 2 ^ +"}));

    // Directly on a nested level, the level itself still completes.
    owner.log.clear();
    // Index 0 makes the text the inside of the bracket pair, so there is no enclosing level to
    // discard the result, and the count of 2 is written although the flag is up.
    const Outcome nested = Resolve("2)", 0);
    EXPECT_TRUE(nested.isError);
    EXPECT_EQ(Show(nested.result), "kept");
    EXPECT_EQ(nested.readed, 2);
}

// A result the owner wrote into a level that then failed the resolution is not handed to the
// next resolution's levels: every Finalize starts with an Empty ExpressionResult.
TEST_F(Resolver, EveryFinalizeStartsWithAnEmptyResult) {
    // Each text is resolved twice on one engine: the first run fails at its first Finalize, after
    // a long result was written, and the second must not see that value.
    UseCalculatorLists(engine);
    std::vector<std::string> startedWith;
    bool fail = true;
    owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool& reportError, Value&) {
        startedWith.push_back(Show(result));
        result = Value(std::string(40, 'k'));  // on the heap: a leak would show
        if (fail) reportError = true;
    };
    for (const char* text : {"1+(2)", "1+((2))", "sqr(1)+(2)"}) {
        SCOPED_TRACE(text);
        fail = true;
        startedWith.clear();
        EXPECT_TRUE(Resolve(text).isError);
        fail = false;
        startedWith.clear();
        EXPECT_FALSE(Resolve(text).isError);
        for (const std::string& start : startedWith) EXPECT_EQ(start, "()");
        EXPECT_GE(startedWith.size(), 2u);
    }
}

// The owner logs the event before its reaction throws, which is why the log holds one line. The
// exception ends in the error flag and does not reach the caller.
TEST_F(Resolver, OwnerExceptionFailsTheLevelAndNothingFollows) {
    UseCalculatorLists(engine);
    owner.onEnum = [](Value&, Value&) { throw std::runtime_error("owner fault"); };
    const Outcome outcome = Resolve("(1+2)+3");
    EXPECT_TRUE(outcome.isError);
    EXPECT_EQ(owner.log, (Log{"enum 1 ^ ()"}));
}

TEST_F(Resolver, CapacityIs512SlotsPerLevel) {
    UseCalculatorLists(engine);
    std::string full;
    // 256 repeats of "1+" make 512 tokens, which fill slots 0 to 511 exactly.
    for (int k = 0; k < 256; ++k) full += "1+";
    Outcome outcome = Resolve(full);
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.finalizes, 1);
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "enum 1 ^ ()"), 256);

    owner.log.clear();
    owner.finalizes = 0;
    outcome = Resolve(full + "1");
    EXPECT_TRUE(outcome.isError);
    EXPECT_EQ(owner.finalizes, 0);
    // The 513th token finds no slot and fails before its event is raised, so only the 256 earlier
    // operands are logged.
    EXPECT_EQ(owner.log.size(), 256u);

    // Brackets split the count: each level has its own 512 slots.
    owner.log.clear();
    outcome = Resolve("(" + full + "1)+" + full + "1");
    EXPECT_TRUE(outcome.isError);  // the top level needs slot 512 for its last "1"
    outcome = Resolve("(" + full + "1)+(" + full + "1)");
    EXPECT_TRUE(outcome.isError);
    // Dropping one "1+" leaves 510 tokens plus the last 1 in each bracket, 511 in all, and the top
    // level holds only the two results and the + between them.
    outcome = Resolve("(" + full.substr(2) + "1)+(" + full.substr(2) + "1)");
    EXPECT_FALSE(outcome.isError);
}

TEST_F(Resolver, NodeResultIntoSlot512Fails) {
    UseCalculatorLists(engine);
    std::string full;
    for (int k = 0; k < 256; ++k) full += "1+";
    // The + in slot 511 can still be the node's parent, but the node's result would need slot 512.
    const Outcome outcome = Resolve(full + "(2)");
    EXPECT_TRUE(outcome.isError);
    // The nested level completed before its result found no slot.
    EXPECT_EQ(owner.finalizes, 1);
}

TEST_F(Resolver, DirectNestedCalls) {
    UseCalculatorLists(engine);
    // The count includes the exit symbol and leaves the 3 unread, so a caller can go on from
    // character 5.
    Outcome outcome = Resolve("1+2)3", 0);
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.readed, 4);
    EXPECT_EQ(owner.log, (Log{"enum 1 ^ ()", "enum 2 ^ ()", "final 1|+|2 ^ ()"}));

    // One pair is set, so 0 is the one valid index. 1 and 5 lie past it, and -2 is refused too,
    // since only -1 means the top level. The level fails before any event.
    for (const std::int32_t bad : {5, 1, -2}) {
        owner.Clear();
        outcome = Resolve("1+2)3", bad);
        EXPECT_TRUE(outcome.isError) << bad;
        EXPECT_TRUE(owner.log.empty()) << bad;
        EXPECT_EQ(outcome.readed, -99) << bad;
    }

    // A nested level whose text ends without its exit symbol.
    owner.Clear();
    outcome = Resolve("1+2", 0);
    EXPECT_TRUE(outcome.isError);
    EXPECT_EQ(owner.finalizes, 0);
}

TEST_F(Resolver, CountsCharactersNotBytes) {
    UseCalculatorLists(engine);
    Outcome outcome = Resolve("\xC3\xA9+2)3", 0);  // é is two bytes, one character
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.readed, 4);
    EXPECT_EQ(owner.log.back(), "final \xC3\xA9|+|2 ^ ()");

    // An invalid byte is one character, and a symbol after it is still found.
    owner.log.clear();
    // Neither 0xFF nor the 0xC3 before a plus sign starts a complete character, so each counts as
    // one: with +, 1 and ) that makes 5.
    outcome = Resolve("\xFF\xC3+1)", 0);
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.readed, 5);
    EXPECT_EQ(owner.log.back(), "final \xFF\xC3|+|1 ^ ()");

    // A nested level reports characters so the enclosing level resumes at the right place.
    owner.Clear();
    // The nested level counts two euro signs and the bracket, 3 in all; the enclosing one resumes
    // at the +, character 5, and ends at 6. A count in bytes would be 7 and overshoot.
    outcome = Resolve("(\xE2\x82\xAC\xE2\x82\xAC)+\xF0\x9F\x98\x80");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.readed, 6);
    EXPECT_EQ(owner.log.back(), "final R1|+|\xF0\x9F\x98\x80 ^ ()");
}

// Characters of several bytes that only a symbol holds, behind an ASCII first byte, count as
// characters too: in a break symbol, a non-symbol and an exit symbol.
TEST_F(Resolver, CountsCharactersInsideSymbols) {
    engine.SetBreakSymbols({"x\xC3\x97"});                // x×
    engine.SetNonSymbols({"_\xE2\x82\xAC"});              // _€
    engine.SetNodeSymbols({"("}, {")\xF0\x9F\x98\x80"});  // )😀
    // The literals below are cut after the last hex byte because a hex escape takes every hex
    // digit that follows: \x97 joined to 2 would read as one escape.
    const struct {
        const char* text;
        std::int32_t exit;
        // The first text counts 4, since the two characters of its break symbol count as two
        // although they take three bytes.
        std::int32_t readed;
    } cases[] = {
        {"1x\xC3\x97"
         "2",
         -1, 4},
        {"1_\xE2\x82\xAC"
         "2",
         -1, 4},
        {"1)\xF0\x9F\x98\x80", 0, 3},
        {"(1)\xF0\x9F\x98\x80"
         "2",
         -1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Resolve(c.text, c.exit);
        EXPECT_FALSE(outcome.isError);
        EXPECT_EQ(outcome.readed, c.readed);
    }
}

TEST_F(Resolver, NonAsciiSymbolsMatchWholeCharacters) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"\xC3\x97", "\xC3"});  // × and a lone lead byte
    engine.SetNodeSymbols({"("}, {")"});
    Outcome outcome = Resolve(
        "2\xC3\x97"
        "3");
    EXPECT_EQ(owner.log.back(), "final 2|\xC3\x97|3 ^ ()");
    // The lone byte symbol does not match the first byte of a longer character.
    owner.log.clear();
    outcome = Resolve(
        "2\xC3\xA9"
        "3");
    EXPECT_EQ(owner.log.back(),
              "final 2\xC3\xA9"
              "3 ^ ()");
    owner.log.clear();
    // The digit cannot continue the lead byte, so 0xC3 stands as a character of its own and the
    // second symbol matches.
    outcome = Resolve(
        "2\xC3"
        "3");
    EXPECT_EQ(owner.log.back(), "final 2|\xC3|3 ^ ()");
}

// The shorter symbol is listed first and matches at once, so the longer one is never tried at that
// position and its = opens the next operand.
TEST_F(Resolver, FirstSymbolFoundDecidesWhateverItsLength) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"<", "<="});
    engine.SetNodeSymbols({"("}, {")"});
    Resolve("a<=b");
    EXPECT_EQ(owner.log.back(), "final a|<|=b ^ ()");
}

TEST_F(Resolver, ExitSymbolLongerThanOneCharacter) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"+"});
    EXPECT_TRUE(engine.SetNodeSymbols({"BEGIN"}, {"END"}));
    const Outcome outcome = Resolve("1+BEGIN2+3END+4");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.log, (Log{"enum 1 ^ ()", "enum 2 ^ +", "enum 3 ^ +", "final 2|+|3 ^ +",
                              "enum 4 ^ ()", "final 1|+|R1|+|4 ^ ()"}));
    owner.log.clear();
    // The exit begins at character 4 and is three long, so the count is 4 + 3 - 1 = 6.
    EXPECT_EQ(Resolve("2+3END+4", 0).readed, 6);
}

TEST_F(Resolver, NonAsciiExitSymbolCountsAsOneCharacter) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"+"});
    EXPECT_TRUE(engine.SetNodeSymbols({"\xC2\xAB"}, {"\xC3\xA9"}));  // « and é
    EXPECT_EQ(Resolve("1\xC3\xA9", 0).readed, 2);
    // The enclosing level resumes right after the two-byte exit symbol.
    owner.Clear();
    // The nested level counts its operand and the exit as 2; the enclosing level, already at
    // character 2, resumes at 4, the +.
    const Outcome outcome = Resolve(
        "\xC2\xAB"
        "1\xC3\xA9+2");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.readed, 5);
    EXPECT_EQ(owner.log.back(), "final R1|+|2 ^ ()");
}

// The ] is both a break symbol and the exit. Inside the bracket the exit wins and closes the node;
// at the top level no exit is looked for, so the second ] is an ordinary break token.
TEST_F(Resolver, ExitSymbolIsTestedBeforeEveryOtherSymbol) {
    engine.SetNonSymbols({";"});
    engine.SetBreakSymbols({"]"});
    engine.SetNodeSymbols({"["}, {"]"});
    Resolve("1[2]]");
    EXPECT_EQ(owner.log, (Log{"enum 2 ^ 1", "final 2 ^ 1", "final 1|R1|] ^ ()"}));
}

// A level looks only for the exit of the pair that opened it, here the round bracket, so ] joins
// the operand.
TEST_F(Resolver, ExitOfAnotherPairIsOrdinaryText) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"+"});
    engine.SetNodeSymbols({"(", "["}, {")", "]"});
    Resolve("(1])");
    EXPECT_EQ(owner.log, (Log{"enum 1] ^ ()", "final 1] ^ ()", "final R1 ^ ()"}));
}

// Each kind never set makes every resolution fail, even one without brackets.
TEST(ResolverUnsetKinds, EveryResolutionFails) {
    for (int missing = 0; missing < 3; ++missing) {
        RecordingOwner owner;
        SymbolEngine engine(&owner);
        if (missing != 0) engine.SetNonSymbols({" "});
        if (missing != 1) engine.SetBreakSymbols({"+"});
        if (missing != 2) engine.SetNodeSymbols({"("}, {")"});
        for (const char* text : {"", "2", "2+3", "+", "1 2"}) {
            std::int32_t readed = -99;
            bool isError = false;
            Value parent;
            const Value result = engine.ExpressionResolver(text, readed, isError, -1, parent);
            EXPECT_TRUE(isError) << missing << " " << text;
            EXPECT_TRUE(result.IsEmpty());
            EXPECT_EQ(readed, -99);
        }
        EXPECT_TRUE(owner.log.empty()) << missing;
    }
}

TEST_F(Resolver, RefusedNodePairsKeepThePreviousOnes) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"+"});
    EXPECT_FALSE(engine.SetNodeSymbols({"("}, {")", "]"}));
    EXPECT_TRUE(Resolve("1+2").isError);  // still never set

    EXPECT_TRUE(engine.SetNodeSymbols({"("}, {")"}));
    // The refused call leaves the round brackets in force and adds nothing, so [2] in the text is
    // a plain operand.
    EXPECT_FALSE(engine.SetNodeSymbols({"[", "{"}, {"]"}));
    const Outcome outcome = Resolve("(1)+[2]");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.log.back(), "final R1|+|[2] ^ ()");
}

// The caller's vectors are changed before resolving. Had the engine kept references, the minus
// would split 1-2 and the round bracket would no longer open a node; instead 1-2 stays one
// operand.
TEST_F(Resolver, KeepsItsOwnCopyOfEachList) {
    std::vector<std::string> non{" "}, breaks{"+"}, enter{"("}, exit{")"};
    engine.SetNonSymbols(non);
    engine.SetBreakSymbols(breaks);
    engine.SetNodeSymbols(enter, exit);
    non[0] = "+";
    breaks[0] = "-";
    enter[0] = "[";
    exit[0] = "]";
    Resolve("(1-2) +3");
    EXPECT_EQ(owner.log.back(), "final R1|+|3 ^ ()");
}

TEST_F(Resolver, SettingAKindAgainReplacesOnlyThatKind) {
    UseCalculatorLists(engine);
    engine.SetBreakSymbols({"#"});
    Resolve("(1#2) 3");
    EXPECT_EQ(owner.log, (Log{"enum 1 ^ ()", "enum 2 ^ ()", "final 1|#|2 ^ ()", "enum 3 ^ ()",
                              "final R1|3 ^ ()"}));
}

// An empty entry would match everywhere without moving the scan, so it has to be passed over. With
// no non-symbols the blank is plain text and "1 2" stays one operand.
TEST_F(Resolver, EmptyEntriesNeverMatchAndEmptyListsAreAccepted) {
    engine.SetNonSymbols({});
    engine.SetBreakSymbols({"", "+", ""});
    engine.SetNodeSymbols({"(", ""}, {")", "]"});
    const Outcome outcome = Resolve("(1 2)+3");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.log,
              (Log{"enum 1 2 ^ ()", "final 1 2 ^ ()", "enum 3 ^ ()", "final R1|+|3 ^ ()"}));
    // A pair whose exit is empty can never close.
    engine.SetNodeSymbols({"("}, {""});
    EXPECT_TRUE(Resolve("(1)").isError);
}

TEST_F(Resolver, DepthIsBoundedAtOneThousandNestedLevels) {
    UseCalculatorLists(engine);
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '(') + "1" +
               std::string(static_cast<std::size_t>(depth), ')');
    };
    Outcome outcome = Resolve(nested(1000));
    EXPECT_FALSE(outcome.isError);
    // The 1000 bracket levels and the top level each raise one Finalize.
    EXPECT_EQ(owner.finalizes, 1001);

    owner.finalizes = 0;
    owner.log.clear();
    // The bound is met at the last opening bracket, before the 1 is scanned, so nothing is logged.
    outcome = Resolve(nested(1001));
    EXPECT_TRUE(outcome.isError);
    EXPECT_TRUE(owner.log.empty());

    outcome = Resolve(std::string(100000, '('));
    EXPECT_TRUE(outcome.isError);

    // The engine recovers fully for the next resolution.
    owner.log.clear();
    outcome = Resolve("(2)");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.log, (Log{"enum 2 ^ ()", "final 2 ^ ()", "final R1 ^ ()"}));
}

// The depth bound counts the levels of every open resolution: one started from inside the
// innermost Finalize of 999 nested brackets is the 1,000th nested level and resolves; from
// inside 1,000 it would be the 1,001st and fails, and the outer resolution goes on.
TEST_F(Resolver, DepthBoundCountsAResolutionStartedInsideTheInnermostFinalize) {
    UseCalculatorLists(engine);
    for (const auto& [depth, innerFails] :
         {std::pair{998, false}, std::pair{999, false}, std::pair{1000, true}}) {
        SCOPED_TRACE(depth);
        owner.Clear();
        const auto size = static_cast<std::size_t>(depth);
        bool entered = false;
        bool innerError = !innerFails;
        Value innerResult;
        owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool&, Value&) {
            result = Value("R");
            if (entered) return;
            entered = true;  // the innermost level of the outer resolution completes first
            std::int32_t readed = 0;
            Value parent;
            innerResult = engine.ExpressionResolver("1", readed, innerError, -1, parent);
        };
        const Outcome outcome = Resolve(std::string(size, '(') + "1" + std::string(size, ')'));
        EXPECT_FALSE(outcome.isError);
        EXPECT_EQ(innerError, innerFails);
        EXPECT_EQ(Show(innerResult), innerFails ? "()" : "R");
        EXPECT_EQ(owner.finalizes, depth + 1 + (innerFails ? 0 : 1));
    }
}

// A text in front of an enter symbol needs a slot as well: with the 512 slots full, it fails
// the level before the bracket opens.
TEST_F(Resolver, TextInFrontOfABracketFindsNoSlotPast512) {
    UseCalculatorLists(engine);
    std::string full;  // 512 tokens
    for (int k = 0; k < 256; ++k) full += "1+";
    for (const char* node : {"x(1)", "x(", "sqr(1)"}) {
        SCOPED_TRACE(node);
        owner.Clear();
        const Outcome outcome = Resolve(full + node);
        EXPECT_TRUE(outcome.isError);
        EXPECT_TRUE(outcome.result.IsEmpty());
        EXPECT_EQ(owner.finalizes, 0);
        EXPECT_EQ(owner.log.size(), 256u);
    }
    owner.Clear();
    EXPECT_FALSE(Resolve(full.substr(2) + "x(1)").isError);  // 511 tokens: the text fits
    EXPECT_EQ(owner.finalizes, 2);
}

// A view ends its text wherever the buffer behind it goes on: a symbol that the view's end
// cuts short is operand text, as it is in a string of the view's length alone.
TEST_F(Resolver, AViewEndsItsTextWhateverFollowsInTheBuffer) {
    UseCalculatorLists(engine);
    const std::string buffer = "1 AND 3";
    Resolve(std::string_view(buffer).substr(0, 4));
    EXPECT_EQ(owner.log, (Log{"enum 1 ^ ()", "enum AN ^ ()", "final 1|AN ^ ()"}));

    for (const std::string text : {"1 AND 3", "2+sqr(4)", "1 OR 2", "((1))", "7 xor 1\r\n"}) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view view = std::string_view(text).substr(0, cut);
            SCOPED_TRACE(std::string(view));
            owner.Clear();
            const Outcome fromView = Resolve(view);
            const Log viewLog = owner.log;
            owner.Clear();
            const Outcome alone = Resolve(std::string(view));
            EXPECT_EQ(viewLog, owner.log);
            EXPECT_EQ(fromView.isError, alone.isError);
            EXPECT_EQ(fromView.readed, alone.readed);
        }
    }
}

// A symbol is compared with the text a word at a time, and the text's word is padded with zero
// bytes past its end: a symbol that ends in a zero byte must still not match where the text
// ends before it.
TEST_F(Resolver, ASymbolEndingInAZeroByteMatchesOnlyWhereTheTextHoldsItWhole) {
    engine.SetNonSymbols({" "});
    engine.SetNodeSymbols({"("}, {")"});
    engine.SetBreakSymbols({"+", std::string("a\0", 2), std::string("(\0\0", 3)});
    for (const std::string_view text : {"1+a", "a", "1+(", "(2)"}) {
        SCOPED_TRACE(std::string(text));
        owner.Clear();
        const Outcome with = Resolve(text);
        const Log withLog = owner.log;
        engine.SetBreakSymbols({"+"});
        owner.Clear();
        const Outcome without = Resolve(text);
        EXPECT_EQ(withLog, owner.log);
        EXPECT_EQ(with.isError, without.isError);
        EXPECT_EQ(with.readed, without.readed);
        engine.SetBreakSymbols({"+", std::string("a\0", 2), std::string("(\0\0", 3)});
    }
    owner.Clear();
    Resolve(std::string("1+a\0", 4));  // here it stands whole
    EXPECT_EQ(owner.log.back(), std::string("final 1|+|a\0 ^ ()", 17));
}

// For the test below: a symbol of up to 8 ASCII bytes is compared with 8 bytes of the text at
// once, folded by bit 5 of its letters alone, and a longer one byte by byte after the
// first, which the candidates are looked up by. Each symbol is tried in four uses: as the only
// break symbol, as the only non-symbol, as the exit symbol of a direct nested call, and as the
// only break symbol of a direct nested call with the non-symbols never set, where each list is
// matched on its own.
enum class Use { Break, Non, Exit, BreakAlone };

std::string Escaped(std::string_view text) {
    std::string shown;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += ch;
        } else {
            shown += "\\x";
            shown += "0123456789ABCDEF"[byte >> 4];
            shown += "0123456789ABCDEF"[byte & 15];
        }
    }
    return shown;
}

// An engine whose one symbol in use is `symbol`; every other list is empty (for BreakAlone the
// non-symbols are never set), except the node pair ( ) where the symbol is not an exit symbol.
class OneSymbol {
public:
    OneSymbol(Use use, const std::string& symbol) : use_(use), symbol_(symbol) {
        switch (use) {
            case Use::Break:
                engine_.SetBreakSymbols({symbol});
                engine_.SetNonSymbols({});
                engine_.SetNodeSymbols({"("}, {")"});
                break;
            case Use::Non:
                engine_.SetBreakSymbols({});
                engine_.SetNonSymbols({symbol});
                engine_.SetNodeSymbols({"("}, {")"});
                break;
            case Use::Exit:
                engine_.SetBreakSymbols({});
                engine_.SetNonSymbols({});
                engine_.SetNodeSymbols({"("}, {symbol});
                break;
            case Use::BreakAlone:
                engine_.SetBreakSymbols({symbol});
                engine_.SetNodeSymbols({"("}, {")"});
                break;
        }
    }

    // "" when the resolution of the text with `middle` in it finds the symbol exactly where
    // `found` says, otherwise what it gave and what was expected. The text is "1" + middle +
    // "2" (without the "2" where middle is cut short of a whole symbol), and middle + ")" for
    // BreakAlone, whose level must end at its exit before anything meets the unset kind.
    std::string Check(const std::string& middle, bool cut, bool found) {
        const bool alone = use_ == Use::BreakAlone;
        const std::string text = alone ? middle + ")" : "1" + middle + (cut ? "" : "2");
        owner_.Clear();
        std::int32_t readed = -99;
        bool isError = true;
        Value parent;
        engine_.ExpressionResolver(text, readed, isError, use_ == Use::Exit || alone ? 0 : -1,
                                   parent);
        std::string gave;
        for (const std::string& line : owner_.log) gave += line + "; ";
        gave += isError ? "error" : "ok, read " + std::to_string(readed);

        const std::string size = std::to_string(text.size());
        const std::string whole =
            "enum " + text + " ^ (); final " + text + " ^ (); ok, read " + size;
        std::string expected;
        switch (use_) {
            case Use::Break:
                expected = found ? "enum 1 ^ (); enum 2 ^ (); final 1|" + symbol_ +
                                       "|2 ^ (); ok, read " + size
                                 : whole;
                break;
            case Use::Non:
                expected =
                    found ? "enum 1 ^ (); enum 2 ^ (); final 1|2 ^ (); ok, read " + size : whole;
                break;
            case Use::Exit:
                // The nested level ends with its exit symbol and reads up to its end.
                expected = found ? "enum 1 ^ (); final 1 ^ (); ok, read " +
                                       std::to_string(symbol_.size() + 1)
                                 : "error";
                break;
            case Use::BreakAlone:
                expected = found ? "final " + symbol_ + " ^ (); ok, read " +
                                       std::to_string(symbol_.size() + 1)
                                 : "error";
                break;
        }
        if (gave == expected) return "";
        return Escaped(text) + " gave '" + Escaped(gave) + "', expected '" + Escaped(expected) +
               "'";
    }

private:
    RecordingOwner owner_;
    SymbolEngine engine_{&owner_};
    Use use_;
    std::string symbol_;
};

// A byte that differs from c however case is folded: another letter in the same case for a
// letter, and for any other byte the one that differs from it by bit 5 alone, the bit that
// tells a letter's two cases apart.
char Unlike(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>('a' + (byte - 'a' + 13) % 26);
    if (byte >= 'A' && byte <= 'Z') return static_cast<char>('A' + (byte - 'A' + 13) % 26);
    return static_cast<char>(byte ^ 0x20);
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Every letter at every position, in either case on either side; bytes that differ from a
// letter's cases by bit 5 alone (@ ` [ { and the rest), which must not fold; each at every
// length near the 8 bytes of a word and twice that. A symbol matches in any case where the text
// holds it whole, and nowhere a byte differs or the text ends before the symbol's last byte.
TEST(ResolverSymbolCase, SymbolsOfEveryLengthMatchInAnyCaseAndOnlyWhole) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const std::string others = "@[\\]^_`{|}~!\"#$%&'*+,-./:;<=>?";  // none of ( ) or digits
    std::string mixed;
    for (std::size_t k = 0; k < letters.size(); ++k) mixed += {letters[k], others[k]};
    // How a symbol is listed and how the text holds it: upper against lower case, lower against
    // upper, and each letter in the case opposite to its neighbours'.
    const std::function<char(char, std::size_t)> listedAs[] = {
        [](char c, std::size_t) { return Upper(c); },
        [](char c, std::size_t) { return c; },
        [](char c, std::size_t i) { return i % 2 == 0 ? Upper(c) : c; },
    };
    const std::function<char(char, std::size_t)> typedAs[] = {
        [](char c, std::size_t) { return c; },
        [](char c, std::size_t) { return Upper(c); },
        [](char c, std::size_t i) { return i % 2 == 0 ? c : Upper(c); },
    };
    // The symbols made: from an alphabet, one starting at each of its first `starts` bytes, in
    // each of the ways above. One starts at every letter, upper against lower case and the
    // reverse, and two in alternating cases; one at every other byte, which has no case; and
    // letters between the others start with either.
    const struct {
        const std::string& alphabet;
        std::size_t starts;
        std::vector<std::size_t> ways;
    } families[] = {{letters, letters.size(), {0, 1}},
                    {letters, 2, {2}},
                    {others, others.size(), {0}},
                    {mixed, 2, {0, 1}}};
    const std::size_t lengths[] = {1, 2, 3, 7, 8, 9, 10, 15, 16, 17};
    std::vector<std::string> failures;
    std::size_t checks = 0;
    for (const auto& [alphabet, starts, ways] : families) {
        for (std::size_t start = 0; start < starts; ++start) {
            for (const std::size_t n : lengths) {
                for (const std::size_t way : ways) {
                    std::string symbol;
                    std::string typed;
                    for (std::size_t i = 0; i < n; ++i) {
                        const char c = alphabet[(start + i) % alphabet.size()];
                        symbol += listedAs[way](c, i);
                        typed += typedAs[way](c, i);
                    }
                    for (const Use use : {Use::Break, Use::Non, Use::Exit, Use::BreakAlone}) {
                        OneSymbol engine(use, symbol);
                        const auto check = [&](const std::string& middle, bool cut, bool found) {
                            ++checks;
                            if (std::string failure = engine.Check(middle, cut, found);
                                !failure.empty()) {
                                failures.push_back("symbol " + Escaped(symbol) + ": " + failure);
                            }
                        };
                        check(typed, false, true);
                        for (std::size_t i = 0; i < n; ++i) {
                            std::string unlike = typed;
                            unlike[i] = Unlike(unlike[i]);
                            check(unlike, false, false);
                        }
                        for (std::size_t cut = 1; cut < n; ++cut) {
                            check(typed.substr(0, cut), true, false);
                        }
                    }
                }
            }
        }
    }
    std::string first;
    for (std::size_t k = 0; k < failures.size() && k < 20; ++k) first += "\n" + failures[k];
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checks
                                  << " checks failed, the first:" << first;
}

TEST_F(Resolver, EveryLevelStartsWithEmptySlotsWhateverTheOwnerWrote) {
    UseCalculatorLists(engine);
    owner.onFinalize = [&](TokenList& slots, std::int32_t, Value& result, bool&, Value&) {
        // Fills every slot it is handed, also those above the count, after the owner has checked
        // them for this level; the next level to use them must find them Empty.
        for (Value& slot : slots) slot = Value("junk");
        result = Value("R");
    };
    Resolve("(1)+(2)+((3))");
    Resolve("4");
    EXPECT_TRUE(owner.spareSlotsEmpty);
    EXPECT_EQ(owner.log.back(), "final 4 ^ ()");
}

// However a resolution fails while enclosing levels hold tokens, the next resolutions find
// every slot above their tokens Empty, at every depth.
TEST_F(Resolver, AFailedResolutionLeavesNoTokenForTheNext) {
    UseCalculatorLists(engine);
    std::string full;  // 512 tokens
    for (int k = 0; k < 256; ++k) full += "1+";
    // More tokens wait at every depth than the next resolutions write.
    const std::string deep = "1+1+1+(2+2+2+(3+3+3+(4+4+4+(5";
    struct Failure {
        const char* failure;
        std::string text;
        bool reportAtFive = false;
        bool throwAtFive = false;
        bool resultFirst = false;  // the result written before the report or the throw
    };
    // For the depth bound, deep opens four brackets and the row adds 1000, which makes 1004
    // levels, past the 1000 allowed. The two "slot 513 at depth" rows put 513 tokens in one level;
    // the row after them fills 512 and then needs one more for a node's result.
    const std::vector<Failure> cases = {
        {"owner reports an error", deep + "))))", true, false},
        {"owner throws", deep + "))))", false, true},
        {"node without its exit", deep, false, false},
        {"slot 513 at depth 2", "1+1+1+(2+2+2+(" + full + "1))", false, false},
        {"slot 513 at depth 3", "1+1+1+(2+2+2+(3+3+3+(" + full + "1)))", false, false},
        {"result into slot 513", "1+1+1+(" + full + "(2))", false, false},
        {"depth bound", deep + std::string(1000, '(') + std::string(1004, ')'), false, false},
        {"owner writes a result, then reports an error", deep + "))))", true, false, true},
        {"owner writes a result, then throws", deep + "))))", false, true, true},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.failure);
        owner.onFinalize = [&](TokenList& slots, std::int32_t count, Value& result,
                               bool& reportError, Value&) {
            // Picks the innermost level of deep, whose only token is 5; the other levels answer
            // with R.
            if (count == 1 && Show(slots[0]) == "5") {
                if (c.resultFirst) result = Value(std::string(40, 'L'));  // on the heap
                if (c.reportAtFive) reportError = true;
                if (c.throwAtFive) throw std::runtime_error("owner fault");
            }
            result = Value("R");
        };
        EXPECT_TRUE(Resolve(c.text).isError);
        owner.onFinalize = nullptr;
        // Clear does not reset this flag, so it is set by hand; with the reaction removed the
        // owner numbers its results from R1 again.
        owner.spareSlotsEmpty = true;
        owner.Clear();
        EXPECT_FALSE(Resolve("7+(8+(9))").isError);
        EXPECT_TRUE(owner.spareSlotsEmpty);
        EXPECT_EQ(owner.log, (Log{"enum 7 ^ ()", "enum 8 ^ +", "enum 9 ^ +", "final 9 ^ +",
                                  "final 8|+|R1 ^ +", "final 7|+|R2 ^ ()"}));
    }
}

// The engine keeps its level records and token slots from one resolution to the next and
// makes more when a text needs them: resolutions of growing depth and width on one engine give
// the events, results and counts that each gives on a fresh engine.
TEST_F(Resolver, OneEngineGivesWhatFreshEnginesGive) {
    UseCalculatorLists(engine);
    std::string wide;  // 500 tokens in front of a bracket at depth 3
    for (int k = 0; k < 250; ++k) wide += "1+";
    // Shallow, deep and wide texts are mixed on the shared engine. The text (1) comes back after
    // the deep ones, where leftovers would show, and the last text never closes its brackets, so a
    // failure is compared as well.
    const std::vector<std::string> texts = {
        "(1)",
        "sqr(sin(cos(2)))",
        std::string(40, '(') + "7" + std::string(40, ')'),
        "2*12-(-19*4*sqr(32-12))",
        "1+(2+(" + wide + "sqr(3+(4))))",
        "abs(" + std::string(300, '(') + "-5" + std::string(300, ')') + ")",
        "(1)",
        std::string(20, '(') + "9",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        // Also restarts the R numbering, without which the log would differ from that of the new
        // owner.
        owner.Clear();
        const Outcome shared = Resolve(text);
        RecordingOwner freshOwner;
        SymbolEngine fresh(&freshOwner);
        UseCalculatorLists(fresh);
        Outcome alone;
        Value parent;
        alone.result = fresh.ExpressionResolver(text, alone.readed, alone.isError, -1, parent);
        EXPECT_EQ(owner.log, freshOwner.log);
        EXPECT_EQ(shared.isError, alone.isError);
        EXPECT_EQ(Show(shared.result), Show(alone.result));
        EXPECT_EQ(shared.readed, alone.readed);
    }
    EXPECT_TRUE(owner.spareSlotsEmpty);
}

TEST_F(Resolver, ListsChangedDuringAResolutionApplyToTheNextOne) {
    UseCalculatorLists(engine);
    owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool&, Value&) {
        engine.SetBreakSymbols({"#"});
        engine.SetNonSymbols({"_"});
        result = Value("R");
    };
    Outcome outcome = Resolve("(1+2)+(3+4)");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(owner.log.back(), "final R|+|R ^ ()");
    owner.log.clear();
    // Now # splits and _ is skipped, while + is no longer a symbol and stays inside 3+4.
    Resolve("1#2_3+4");
    EXPECT_EQ(owner.log.back(), "final 1|#|2|3+4 ^ ()");
}

TEST_F(Resolver, AnOwnerMayResolveAgainFromInsideAnEvent) {
    UseCalculatorLists(engine);
    bool reentered = false;
    bool innerError = true;
    owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool&, Value& parent) {
        result = Value("R");
        // Enters once, from the level whose parent is SQR, while the outer level still holds 1, +
        // and SQR. The flag keeps later events from starting another resolution.
        if (!reentered && parent.kind() == Value::Kind::Text && parent.text() == "SQR") {
            reentered = true;
            std::int32_t readed = 0;
            Value innerParent;
            engine.ExpressionResolver("(5)*6", readed, innerError, -1, innerParent);
        }
    };
    const Outcome outcome = Resolve("1+sqr(2)");
    EXPECT_FALSE(outcome.isError);
    EXPECT_FALSE(innerError);
    EXPECT_EQ(owner.log,
              (Log{"enum 1 ^ ()", "enum 2 ^ SQR", "final 2 ^ SQR", "enum 5 ^ ()", "final 5 ^ ()",
                   "enum 6 ^ ()", "final R|*|6 ^ ()", "final 1|+|SQR|R ^ ()"}));
}

// A resolution started from inside an event, after the owner changed a list, uses the new list
// and leaves the outer resolution its own lists and its tokens at every depth.
TEST_F(Resolver, AResolutionInsideAnEventLeavesTheOuterOneItsListsAndTokens) {
    UseCalculatorLists(engine);
    struct Nesting {
        const char* outer;
        const char* level;  // the level that holds the first node, as its Finalize shows it
        const char* top;
    };
    // The inner resolution raises Finalize number 2, so the level holding the first node is number
    // 3 and gives R3; with two more brackets around it the top level sees R5.
    for (const Nesting& c :
         {Nesting{"(1)+2*3-4", "final R1|+|2|*|3|-|4 ^ ()", "final R1|+|2|*|3|-|4 ^ ()"},
          Nesting{"5-((1)+2*3-4)", "final R1|+|2|*|3|-|4 ^ -", "final 5|-|R3 ^ ()"},
          Nesting{"9+(8-(7*((1)+2*3-4)))", "final R1|+|2|*|3|-|4 ^ *", "final 9|+|R5 ^ ()"}}) {
        SCOPED_TRACE(c.outer);
        // The reaction in the case before left # as the break symbol, so the lists are set anew.
        UseCalculatorLists(engine);
        owner.Clear();
        Log inner;
        bool entered = false;
        owner.onFinalize = [&](TokenList& slots, std::int32_t count, Value& result, bool&, Value&) {
            result = Value("R" + std::to_string(owner.finalizes));
            // Only the level whose single token is 1 goes further, and it does so once; the inner
            // resolution's own Finalize returns here.
            if (entered || count != 1 || Show(slots[0]) != "1") return;
            entered = true;
            engine.SetBreakSymbols({"#"});
            // The log is shared by both resolutions; what is added from this index on, until the
            // call returns, belongs to the inner one.
            const std::size_t before = owner.log.size();
            std::int32_t readed = 0;
            bool innerError = true;
            Value innerParent;
            engine.ExpressionResolver("4#2+1", readed, innerError, -1, innerParent);
            EXPECT_FALSE(innerError);
            EXPECT_EQ(readed, 5);
            inner.assign(owner.log.begin() + static_cast<std::ptrdiff_t>(before), owner.log.end());
            result = Value("R1");
        };
        EXPECT_FALSE(Resolve(c.outer).isError);
        // The inner resolution already sees "#" and no longer "+".
        EXPECT_EQ(inner, (Log{"enum 4 ^ ()", "enum 2+1 ^ ()", "final 4|#|2+1 ^ ()"}));
        // The outer one goes on with the calculator's lists and its own tokens.
        EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), c.level), owner.log.end());
        EXPECT_EQ(owner.log.back(), c.top);
    }
}

TEST(ResolverWithoutOwner, ResolvesSilently) {
    SymbolEngine engine;
    UseCalculatorLists(engine);
    std::int32_t readed = 0;
    bool isError = true;
    Value parent;
    const Value result = engine.ExpressionResolver("(1+2)*3", readed, isError, -1, parent);
    EXPECT_FALSE(isError);
    // With nobody to write a result each level returns Empty, so the bracket takes no slot;
    // scanning and counting go on as usual.
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(readed, 7);
}

}  // namespace
}  // namespace tallyline::testing
