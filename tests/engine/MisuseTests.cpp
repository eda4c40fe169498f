// The public engine used the wrong way: lists left unset, exit pairs that do not exist, refused
// and empty lists, setters called from inside its own events. Every call returns; where the
// engine cannot resolve, IsError is true, the result Empty and SymbolReaded unwritten.
#include <gtest/gtest.h>
#include <tallyline/engine/SymbolEngine.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/RecordingOwner.h"

namespace tallyline::testing {
namespace {

using Log = std::vector<std::string>;
using List = std::vector<std::string>;

struct Outcome {
    Value result;
    bool isError = false;
    std::int32_t readed = -99;  // -99: not written
    Log log;
};

// IsError starts as `before`, which the engine must overwrite on every return.
Outcome Resolve(SymbolEngine& engine, RecordingOwner& owner, std::string_view text,
                std::int32_t exitNodeIndex = -1, bool before = true) {
    owner.Clear();
    Outcome outcome;
    bool isError = before;
    Value parent;
    outcome.result =
        engine.ExpressionResolver(text, outcome.readed, isError, exitNodeIndex, parent);
    outcome.isError = isError;
    outcome.log = owner.log;
    return outcome;
}

// The three setters, by bit: 1 non-symbols, 2 break symbols, 4 node pairs.
constexpr int kNons = 1;
constexpr int kBreaks = 2;
constexpr int kNodes = 4;
constexpr int kAll = kNons | kBreaks | kNodes;

// Runs the setters of `which`, in list order or the reverse.
void RunSetters(SymbolEngine& engine, int which, bool reverse) {
    const std::function<void()> setters[] = {
        [&] {
            if (which & kNons) engine.SetNonSymbols({" "});
        },
        [&] {
            if (which & kBreaks) engine.SetBreakSymbols({"+", "AND"});
        },
        [&] {
            if (which & kNodes) {
                EXPECT_TRUE(engine.SetNodeSymbols({"("}, {")"}));
            }
        },
    };
    if (reverse) {
        for (int k = 2; k >= 0; --k) setters[k]();
    } else {
        for (const auto& setter : setters) setter();
    }
}

constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

// A call, and what it gives once every setter has run; with any setter left out, every one of
// them fails before any event.
struct Call {
    const char* text;
    std::int32_t exitNodeIndex;
    bool isError;  // with every list set
    std::int32_t readed;
    Log log;
};

std::vector<Call> Calls() {
    return {
        {"", -1, false, 2, {"final  ^ ()"}},
        {"1", -1, false, 1, {"enum 1 ^ ()", "final 1 ^ ()"}},
        {"1 AND 2", -1, false, 7, {"enum 1 ^ ()", "enum 2 ^ ()", "final 1|AND|2 ^ ()"}},
        {"(1)+2",
         -1,
         false,
         5,
         {"enum 1 ^ ()", "final 1 ^ ()", "enum 2 ^ ()", "final R1|+|2 ^ ()"}},
        {"1+2)3", 0, false, 4, {"enum 1 ^ ()", "enum 2 ^ ()", "final 1|+|2 ^ ()"}},
        {"", 0, true, -99, {}},
        {"1+2", 0, true, -99, {"enum 1 ^ ()"}},
        {"1+2)3", -2, true, -99, {}},
        {"1+2)3", 1, true, -99, {}},
        {"1+2)3", kHuge, true, -99, {}},
        {"1+2)3", kLowest, true, -99, {}},
        {"", kHuge, true, -99, {}},
    };
}

// Every subset of the setters, none included, in either order, with every call of the table.
TEST(EngineMisuse, EverySubsetOfTheSettersWithEveryCall) {
    for (int which = 0; which <= kAll; ++which) {
        for (const bool reverse : {false, true}) {
            RecordingOwner owner;
            SymbolEngine engine(&owner);
            RunSetters(engine, which, reverse);
            for (const Call& call : Calls()) {
                for (const bool before : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "setters " << which << (reverse ? " reversed" : "") << ", '"
                                 << call.text << "' exit " << call.exitNodeIndex << ", IsError "
                                 << before << " before");
                    const Outcome outcome =
                        Resolve(engine, owner, call.text, call.exitNodeIndex, before);
                    const bool all = which == kAll;
                    EXPECT_EQ(outcome.isError, all ? call.isError : true);
                    EXPECT_EQ(outcome.readed, all ? call.readed : -99);
                    EXPECT_EQ(outcome.log, all ? call.log : Log{});
                    if (outcome.isError) {
                        EXPECT_TRUE(outcome.result.IsEmpty());
                    }
                    EXPECT_TRUE(owner.spareSlotsEmpty);
                }
            }
        }
    }
}

// A nested level's exit symbol is tested before any list: a direct call whose text begins with
// it completes at once, even with the break and non-symbols never set; one character further
// it needs them and fails.
TEST(EngineMisuse, ADirectCallEndingAtItsFirstCharacterTestsNoOtherList) {
    RecordingOwner owner;
    SymbolEngine engine(&owner);
    ASSERT_TRUE(engine.SetNodeSymbols({"("}, {")"}));
    Outcome outcome = Resolve(engine, owner, ")1", 0);
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.readed, 1);
    EXPECT_EQ(outcome.log, (Log{"final  ^ ()"}));
    outcome = Resolve(engine, owner, "1)", 0);
    EXPECT_TRUE(outcome.isError);
    EXPECT_TRUE(outcome.log.empty());
}

// A kind never set fails the resolution where it is first tested; events raised before stay
// raised. In «()» with the non-symbols never set, the bracket opens before they are tested and
// closes at once; the top level tests them past the end of its text and fails there.
TEST(EngineMisuse, AKindNeverSetFailsWhereItIsFirstTested) {
    RecordingOwner owner;
    SymbolEngine engine(&owner);
    engine.SetBreakSymbols({"+"});
    ASSERT_TRUE(engine.SetNodeSymbols({"("}, {")"}));
    Outcome outcome = Resolve(engine, owner, "()");
    EXPECT_TRUE(outcome.isError);
    EXPECT_TRUE(outcome.result.IsEmpty());
    EXPECT_EQ(outcome.readed, -99);
    EXPECT_EQ(outcome.log, (Log{"final  ^ ()"}));
    outcome = Resolve(engine, owner, "+()");
    EXPECT_TRUE(outcome.isError);
    EXPECT_EQ(outcome.log, (Log{"final  ^ +"}));
    outcome = Resolve(engine, owner, "(1)");
    EXPECT_TRUE(outcome.isError);
    EXPECT_TRUE(outcome.log.empty());
}

// Node lists of unequal length are refused, on a fresh engine and on one with pairs, and leave
// what was there: never set, or the pair before.
TEST(EngineMisuse, UnequalNodeListsChangeNothing) {
    const std::vector<std::pair<List, List>> unequal = {
        {{"("}, {}}, {{}, {")"}}, {{"(", "["}, {")"}}, {{"["}, {"]", ")"}}};
    for (const auto& [enter, exit] : unequal) {
        SCOPED_TRACE(::testing::Message() << enter.size() << " enter, " << exit.size() << " exit");
        RecordingOwner owner;
        SymbolEngine engine(&owner);
        engine.SetNonSymbols({" "});
        engine.SetBreakSymbols({"+"});
        EXPECT_FALSE(engine.SetNodeSymbols(enter, exit));
        EXPECT_TRUE(Resolve(engine, owner, "1+2").isError);  // still never set
        EXPECT_TRUE(Resolve(engine, owner, "1)", 0).isError);

        ASSERT_TRUE(engine.SetNodeSymbols({"<"}, {">"}));
        EXPECT_FALSE(engine.SetNodeSymbols(enter, exit));
        const Outcome outcome = Resolve(engine, owner, "<1>+[2]+(3)");
        EXPECT_FALSE(outcome.isError);
        EXPECT_EQ(outcome.log.back(), "final R1|+|[2]|+|(3) ^ ()");
    }
}

// Empty lists are accepted and match nothing; an empty entry keeps its index and never
// matches; a pair whose exit is empty never closes.
struct EmptyCase {
    const char* name;
    List nons;
    List breaks;
    List enters;
    List exits;
    const char* text;
    std::int32_t exitNodeIndex;
    bool isError;
    Log log;
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyListsCase : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyListsCase, Resolve) {
    const EmptyCase& c = GetParam();
    RecordingOwner owner;
    SymbolEngine engine(&owner);
    engine.SetNonSymbols(c.nons);
    engine.SetBreakSymbols(c.breaks);
    ASSERT_TRUE(engine.SetNodeSymbols(c.enters, c.exits));
    const Outcome outcome = Resolve(engine, owner, c.text, c.exitNodeIndex);
    EXPECT_EQ(outcome.isError, c.isError);
    EXPECT_EQ(outcome.log, c.log);
    if (c.isError) {
        EXPECT_TRUE(outcome.result.IsEmpty());
        EXPECT_EQ(outcome.readed, -99);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EngineMisuse, EmptyListsCase,
    ::testing::Values(
        EmptyCase{"AllListsEmpty",
                  {},
                  {},
                  {},
                  {},
                  "(1 + 2)",
                  -1,
                  false,
                  {"enum (1 + 2) ^ ()", "final (1 + 2) ^ ()"}},
        EmptyCase{"AllListsEmptyEmptyText", {}, {}, {}, {}, "", -1, false, {"final  ^ ()"}},
        EmptyCase{"NoPairToExitBy", {}, {}, {}, {}, ")", 0, true, {}},
        EmptyCase{"OnlyEmptyEntries",
                  {""},
                  {"", ""},
                  {""},
                  {""},
                  "(1 + 2)",
                  -1,
                  false,
                  {"enum (1 + 2) ^ ()", "final (1 + 2) ^ ()"}},
        EmptyCase{"EmptyEntriesBesideSymbols",
                  {"", " "},
                  {"", "+", ""},
                  {"", "("},
                  {"]", ")"},
                  "(1 + 2)",
                  -1,
                  false,
                  {"enum 1 ^ ()", "enum 2 ^ ()", "final 1|+|2 ^ ()", "final R1 ^ ()"}},
        EmptyCase{
            "EmptyExitNeverCloses", {" "}, {"+"}, {"("}, {""}, "(1)+2", -1, true, {"enum 1) ^ ()"}},
        EmptyCase{
            "EmptyExitOfADirectCall", {" "}, {"+"}, {"("}, {""}, "1+2", 0, true, {"enum 1 ^ ()"}},
        EmptyCase{"EmptyEnterNeverOpens",
                  {" "},
                  {"+"},
                  {""},
                  {")"},
                  "(1)+2)",
                  0,
                  false,
                  {"enum (1 ^ ()", "final (1 ^ ()"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Setters called from inside an event apply from the next resolution: the resolution in which
// a setter runs gives what it gives without it, at whatever event and depth it runs, and the
// next one gives what a fresh engine with the new lists gives.
struct Change {
    const char* name;
    std::function<void(SymbolEngine&)> apply;
};

void UseListsBefore(SymbolEngine& engine) {
    engine.SetNonSymbols({" "});
    engine.SetBreakSymbols({"+", "*"});
    engine.SetNodeSymbols({"("}, {")"});
}

TEST(EngineMisuse, SettersInsideEventsApplyFromTheNextResolution) {
    const std::vector<Change> changes = {
        {"breaks", [](SymbolEngine& e) { e.SetBreakSymbols({"#"}); }},
        {"no breaks", [](SymbolEngine& e) { e.SetBreakSymbols({}); }},
        {"nons", [](SymbolEngine& e) { e.SetNonSymbols({"+"}); }},
        {"no nons", [](SymbolEngine& e) { e.SetNonSymbols({}); }},
        {"pairs",
         [](SymbolEngine& e) {
             EXPECT_TRUE(e.SetNodeSymbols({"[", "("}, {"]", "#"}));
         }},
        {"no pairs", [](SymbolEngine& e) { EXPECT_TRUE(e.SetNodeSymbols({}, {})); }},
        {"refused pairs", [](SymbolEngine& e) { EXPECT_FALSE(e.SetNodeSymbols({"["}, {})); }},
        {"empty entries",
         [](SymbolEngine& e) {
             e.SetBreakSymbols({""});
             e.SetNonSymbols({""});
             e.SetNodeSymbols({""}, {""});
         }},
        {"all three twice",
         [](SymbolEngine& e) {
             for (int k = 0; k < 2; ++k) {
                 e.SetNonSymbols({"*"});
                 e.SetBreakSymbols({" ", "2"});
                 e.SetNodeSymbols({"1"}, {"3"});
             }
         }},
    };
    // Three levels deep; events at each of them, before and after the nested ones.
    const std::string text = "1+2*(3+(4 5)*6)+7";
    const std::string next = "1+2*(3+[4 5]#6)+7#";

    RecordingOwner plainOwner;
    SymbolEngine plain(&plainOwner);
    UseListsBefore(plain);
    const Outcome unchanged = Resolve(plain, plainOwner, text);
    ASSERT_FALSE(unchanged.isError);
    const auto events = static_cast<int>(unchanged.log.size());
    ASSERT_EQ(events, 10);

    for (const Change& change : changes) {
        RecordingOwner freshOwner;
        SymbolEngine fresh(&freshOwner);
        UseListsBefore(fresh);
        change.apply(fresh);
        const Outcome expectedNext = Resolve(fresh, freshOwner, next);

        for (int at = 0; at < events; ++at) {
            SCOPED_TRACE(::testing::Message() << change.name << " at event " << at << ": "
                                              << unchanged.log[static_cast<std::size_t>(at)]);
            RecordingOwner owner;
            SymbolEngine engine(&owner);
            UseListsBefore(engine);
            const auto onEvent = [&] {
                if (static_cast<int>(owner.log.size()) == at + 1) change.apply(engine);
            };
            owner.onEnum = [&](Value&, Value&) { onEvent(); };
            owner.onFinalize = [&](TokenList&, std::int32_t, Value& result, bool&, Value&) {
                result = Value("R" + std::to_string(owner.finalizes));
                onEvent();
            };
            const Outcome during = Resolve(engine, owner, text);
            EXPECT_EQ(during.log, unchanged.log);
            EXPECT_EQ(during.isError, unchanged.isError);
            EXPECT_EQ(during.readed, unchanged.readed);
            EXPECT_EQ(Show(during.result), Show(unchanged.result));

            owner.onEnum = nullptr;
            owner.onFinalize = nullptr;
            const Outcome after = Resolve(engine, owner, next);
            EXPECT_EQ(after.log, expectedNext.log);
            EXPECT_EQ(after.isError, expectedNext.isError);
            EXPECT_EQ(after.readed, expectedNext.readed);
            EXPECT_TRUE(owner.spareSlotsEmpty);
        }
    }
}

// The first EnumSymbols of "1+2*3" comes while the top level alone is open: a break symbol list
// set there leaves that resolution its tokens.
TEST(EngineMisuse, BreakSymbolsSetInTheFirstEventOfATopLevel) {
    RecordingOwner owner;
    SymbolEngine engine(&owner);
    UseListsBefore(engine);
    owner.onEnum = [&](Value&, Value&) {
        if (owner.log.size() == 1) engine.SetBreakSymbols({"#"});
    };
    const Outcome outcome = Resolve(engine, owner, "1+2*3");
    EXPECT_FALSE(outcome.isError);
    EXPECT_EQ(outcome.log,
              (Log{"enum 1 ^ ()", "enum 2 ^ ()", "enum 3 ^ ()", "final 1|+|2|*|3 ^ ()"}));
    owner.onEnum = nullptr;
    EXPECT_EQ(Resolve(engine, owner, "1+2#3").log,
              (Log{"enum 1+2 ^ ()", "enum 3 ^ ()", "final 1+2|#|3 ^ ()"}));
}

}  // namespace
}  // namespace tallyline::testing
