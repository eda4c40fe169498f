#pragma once

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <cmath>
#include <cstdint>

#include "plugin/EvaluateTokens.h"
#include "plugin/SymbolTable.h"
#include "values/NumberText.h"
#include "values/Operations.h"

namespace tallyline::math {

// The index of the symbol that ParentSymbol is, or -1. A value that is not a Text is none.
inline std::int32_t SymbolNamed(const Value& parent) {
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
            // ABS of the level's value. Its text form reads back to the same Double for every
            // finite value, so the value is taken as it is, without the round trip through
            // text; a value that is not finite fails, as its text form would.
            const Value value = EvaluateTokens(SymbolReferences, TotalCount, ReportError);
            ParentSymbol = Value(Finite(std::fabs(ToNumber(value))));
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

}  // namespace tallyline::math
