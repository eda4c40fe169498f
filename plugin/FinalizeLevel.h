#pragma once

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "plugin/EvaluateTokens.h"
#include "plugin/FailurePlaces.h"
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
// that turns every failure into ReportError; a failure goes through `places` (FailurePlaces.h).
template <typename P = NoPlaces>
[[gnu::always_inline]] inline void FinalizeLevel(std::int32_t symbol, TokenList& SymbolReferences,
                                                 std::int32_t TotalCount, Value& ExpressionResult,
                                                 bool& ReportError, Value& ParentSymbol,
                                                 const P& places = P{}) {
    try {
        if (ParentSymbol.IsEmpty()) {  // a plain bracket, or the whole expression
            ExpressionResult = EvaluateTokens(SymbolReferences, TotalCount, ReportError, places);
            return;
        }
        const std::int32_t function =
            symbol >= 0 && Entry(symbol).role == Role::Function ? symbol : -1;
        if (function == kAbs) {
            // ABS of the level's value. Its text form reads back to the same Double for every
            // finite value, so the value is taken as it is, without the round trip through
            // text; a value that is not finite fails, as its text form would.
            const Value value = EvaluateTokens(SymbolReferences, TotalCount, ReportError, places);
            ParentSymbol = Value(Finite(std::fabs(ToNumber(value))));
            places.StandForNode();
            return;
        }
        if (function >= 0) {
            const double x =
                ToNumber(EvaluateTokens(SymbolReferences, TotalCount, ReportError, places));
            if constexpr (std::is_same_v<P, NoPlaces>) {
                ParentSymbol = Value(Entry(function).function(x));
            } else {
                if (ReportError) return;  // the argument failed, and its failure is the first
                try {
                    ParentSymbol = Value(Entry(function).function(x));
                } catch (const ValueFault&) {
                    places.FailFunction(function, x, places.Node());
                }
                places.StandForNode();
            }
            return;
        }
        // No symbol is numeric (an operator in front of a bracket is the commonest parent), so
        // only another parent is tried as a number.
        if (symbol < 0 && NotEqualEmpty(ParentSymbol) && IsNumeric(ParentSymbol)) {
            if constexpr (std::is_same_v<P, NoPlaces>) {
                ReportError = true;
                return;
            } else {
                places.Fail(Failure::AdjacentOperands, places.NumberAndNode());
            }
        }
        ExpressionResult = EvaluateTokens(SymbolReferences, TotalCount, ReportError, places);
    } catch (...) {
        ReportError = true;
    }
}

}  // namespace tallyline::math
