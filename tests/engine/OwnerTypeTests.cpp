// The engine compiled for owner types of its own, as the library compiles it for the
// calculator: what the type promises is read from it, and a debug build checks the promise.
#include <gtest/gtest.h>
#include <tallyline/engine/SymbolEngine.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/RecordingOwner.h"

namespace tallyline::testing {
namespace {

// An owner that does not hear EnumSymbols, and so declares none; its Finalize records as
// RecordingOwner's does.
struct QuietOwner {
    static constexpr bool HearsEnumSymbols = false;
    RecordingOwner recorder;
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool& ReportError, Value& ParentSymbol) {
        recorder.Finalize(SymbolReferences, TotalCount, ExpressionResult, ReportError,
                          ParentSymbol);
    }
};

// An owner that says it leaves the spare slots Empty and then leaves one filled.
struct CarelessOwner {
    static constexpr bool LeavesSpareSlotsEmpty = true;
    static constexpr bool HearsEnumSymbols = false;
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value&, bool&, Value&) {
        SymbolReferences[static_cast<std::size_t>(TotalCount)] = Value("left behind");
    }
};

static_assert(!OwnerPromises<SymbolEngineEvents>::LeavesSpareSlotsEmpty);
static_assert(OwnerPromises<SymbolEngineEvents>::HearsEnumSymbols);
static_assert(!OwnerPromises<QuietOwner>::LeavesSpareSlotsEmpty);
static_assert(!OwnerPromises<QuietOwner>::HearsEnumSymbols);
static_assert(OwnerPromises<CarelessOwner>::LeavesSpareSlotsEmpty);
static_assert(!OwnerPromises<CarelessOwner>::HearsEnumSymbols);

void UseCalculatorListsOn(auto& engine) {
    engine.SetNonSymbols({"\t", "\r\n", " "});
    engine.SetBreakSymbols({"+",   "-",   "*",   "/",   "^",   "AND", "OR",  "MOD", "XOR", "SQR",
                            "TAN", "ATN", "SIN", "COS", "EXP", "LOG", "ABS", "SGN", "EQV", "IMP"});
    engine.SetNodeSymbols({"("}, {")"});
}

// An owner that does not hear EnumSymbols gets no such event and every Finalize as an owner
// that hears them, with the same tokens, results and counts.
TEST(OwnerType, QuietOwnerGetsNoEnumSymbolsAndTheSameFinalizes) {
    for (const std::string_view text :
         {"2*12-(-19*4*sqr(32-12))", "1+(2)", "x", "((a b)c)", "1+(", ""}) {
        RecordingOwner loud;
        QuietOwner quiet;
        SymbolEngine heard{&loud};
        BasicSymbolEngine<QuietOwner> unheard{&quiet};
        UseCalculatorListsOn(heard);
        UseCalculatorListsOn(unheard);
        Value parent;
        std::int32_t readedHeard = -99;
        std::int32_t readedUnheard = -99;
        bool errorHeard = false;
        bool errorUnheard = false;
        const Value a = heard.ExpressionResolver(text, readedHeard, errorHeard, -1, parent);
        const Value b = unheard.ExpressionResolver(text, readedUnheard, errorUnheard, -1, parent);
        std::vector<std::string> finalizes;
        std::copy_if(loud.log.begin(), loud.log.end(), std::back_inserter(finalizes),
                     [](const std::string& line) { return line.rfind("enum", 0) != 0; });
        EXPECT_EQ(quiet.recorder.log, finalizes) << text;
        EXPECT_EQ(Show(a), Show(b)) << text;
        EXPECT_EQ(errorHeard, errorUnheard) << text;
        EXPECT_EQ(readedHeard, readedUnheard) << text;
    }
}

// A broken promise stops a debug build at the Finalize that breaks it.
TEST(OwnerTypeDeathTest, BrokenPromiseStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the promise is checked in debug builds only";
#else
    CarelessOwner owner;
    BasicSymbolEngine<CarelessOwner> engine{&owner};
    UseCalculatorListsOn(engine);
    std::int32_t readed = 0;
    bool isError = false;
    Value parent;
    EXPECT_DEATH(engine.ExpressionResolver("1+2", readed, isError, -1, parent),
                 "leaves spare slots empty");
#endif
}

}  // namespace
}  // namespace tallyline::testing
