#include <tallyline/plugin/MathPlugin.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/EvaluateTokens.h"
#include "plugin/MathEvents.h"
#include "plugin/OneValueFunction.h"
#include "plugin/SymbolTable.h"
#include "values/Operations.h"
#include "values/Text.h"

namespace tallyline {

using namespace math;

namespace {

// The index of the symbol that ParentSymbol is, or -1. A value that is not a Text is none.
std::int32_t SymbolNamed(const Value& parent) {
    if (parent.kind() != Value::Kind::Text) return -1;
    return SymbolIndexOf(parent.text());
}

// SY_Finalize's work on any level, `symbol` the symbol that ParentSymbol is (or -1), in the trap
// that turns every failure into ReportError.
[[gnu::always_inline]] inline void FinalizeLevel(std::int32_t symbol, TokenList& SymbolReferences,
                                                 std::int32_t TotalCount, Value& ExpressionResult,
                                                 bool& ReportError, Value& ParentSymbol) {
    try {
        if (ParentSymbol.IsEmpty()) {  // a plain bracket, or the whole expression
            ExpressionResult = EvaluateTokens(SymbolReferences, TotalCount, ReportError);
            return;
        }
        const std::int32_t function =
            symbol >= 0 && Entry(symbol).role == Role::Function ? symbol : -1;
        if (function == kAbs) {
            // ABS goes through text: ToText and back. ToText writes digits that read back to
            // the same Double, so the step changes no value; it is kept so that ABS gives
            // whatever the number's text form reads as.
            const Value value = EvaluateTokens(SymbolReferences, TotalCount, ReportError);
            ParentSymbol = Value(ToNumber(Value(ToText(Abs(value)))));
            return;
        }
        if (function >= 0) {
            const double x = ToNumber(EvaluateTokens(SymbolReferences, TotalCount, ReportError));
            ParentSymbol = Value(Entry(function).function(x));
            return;
        }
        // No symbol is numeric (an operator in front of a bracket is the commonest parent), so
        // only another parent is tried as a number: 34 instructions a bracket less.
        if (symbol < 0 && NotEqualEmpty(ParentSymbol) && IsNumeric(ParentSymbol)) {
            ReportError = true;
            return;
        }
        ExpressionResult = EvaluateTokens(SymbolReferences, TotalCount, ReportError);
    } catch (...) {
        ReportError = true;
    }
}

}  // namespace

MathPlugin::Events MathPlugin::events_;

MathPlugin::MathPlugin() : SY(&events_) {
    const std::vector<std::string> enterNodes{"("};
    const std::vector<std::string> exitNodes{")"};
    const std::vector<std::string> nonSymbols{"\t", "\r\n", " "};
    SY.SetNonSymbols(nonSymbols);
    SY.SetBreakSymbols(std::vector<std::string>(SymbolTable.begin(), SymbolTable.end()));
    SY.SetNodeSymbols(enterNodes, exitNodes);
}

// A plug-in made afresh: the symbols are the same for every plug-in. Not noexcept, since making
// the new engine allocates.
// NOLINTNEXTLINE(performance-noexcept-move-constructor)
MathPlugin::MathPlugin(MathPlugin&&) : MathPlugin() {}

// Both hold the same symbols and no state, so there is nothing to take over.
MathPlugin& MathPlugin::operator=(MathPlugin&&) noexcept {
    return *this;
}

MathPlugin::~MathPlugin() = default;

Value MathPlugin::MathExpression(std::string_view Expression, bool& IsError) {
    std::int32_t symbolReaded = 0;
    Value parentSymbol;
    return SY.ExpressionResolver(Expression, symbolReaded, IsError, -1, parentSymbol);
}

// One completed level. A function named in front of its bracket takes the level's value as
// its argument and replaces the name in ParentSymbol; otherwise the level's value is its
// result. A number in front of a bracket is rejected.
// Kept out of the resolver's loop, into which Events::Finalize is inlined: only its first test
// is hot.
[[gnu::noinline]] void MathPlugin::SY_Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                                               Value& ExpressionResult, bool& ReportError,
                                               Value& ParentSymbol) {
    FinalizeLevel(SymbolNamed(ParentSymbol), SymbolReferences, TotalCount, ExpressionResult,
                  ReportError, ParentSymbol);
}

namespace math {

[[gnu::noinline]] bool ApplyToOneValue(TokenList& SymbolReferences, std::int32_t TotalCount,
                                       Value& ParentSymbol) {
    if (TotalCount != 1) return false;  // the passes' work, tested first as the cheapest
    const std::int32_t symbol = SymbolNamed(ParentSymbol);
    double x = 0;
    if (symbol < 0 || Entry(symbol).role != Role::Function ||
        !IsOneFiniteValue(SymbolReferences, TotalCount, x)) {
        return false;
    }
    const double y = Unchecked(symbol, x);
    if (!std::isfinite(y)) return false;
    ParentSymbol = Value(y);
    return true;
}

}  // namespace math

}  // namespace tallyline
