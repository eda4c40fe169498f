#pragma once

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "plugin/FailurePlaces.h"
#include "values/NumberText.h"

namespace tallyline::math {

// One level's tokens as the evaluator sees them: read, never written.
using ConstTokenList = std::span<const Value, TokenList::extent>;

namespace detail {
// The evaluation passes over any level, failing through `places` (NoPlaces or Places);
// EvaluateTokens below is the entry.
template <typename P>
Value EvaluatePasses(ConstTokenList SymbolReferences, std::int32_t TotalCount, bool& ReportError,
                     const P& places);
}  // namespace detail

// Whether the level holds one value alone that every pass leaves as it is: a bracket's or a
// function's value, finite (IsOneFiniteDouble), or also a plain decimal operand
// (IsOneFiniteValue); then x is that value as the passes leave it (-0 becomes +0; a plain
// decimal is never negative).
inline bool IsOneFiniteDouble(ConstTokenList SymbolReferences, std::int32_t TotalCount, double& x) {
    if (TotalCount != 1 || SymbolReferences[0].kind() != Value::Kind::Double) return false;
    x = 0.0 + SymbolReferences[0].number();
    return std::isfinite(x);
}
inline bool IsOneFiniteValue(ConstTokenList SymbolReferences, std::int32_t TotalCount, double& x) {
    if (IsOneFiniteDouble(SymbolReferences, TotalCount, x)) return true;
    // An operand such as the 1 of (1), read as the passes read it, without them.
    const Value& token = SymbolReferences[0];
    if (TotalCount != 1 || token.kind() != Value::Kind::Text) return false;
    const std::optional<double> plain = ParsePlainDecimal(token.text());
    if (!plain) return false;
    x = 0.0 + *plain;
    return true;
}

// Evaluates the tokens of one completed level, slots 0 to TotalCount - 1 of SymbolReferences:
// operand texts, operator texts of the symbol table and Doubles (values of brackets and
// functions). Returns the level's value as a Double with ReportError false, or Empty with
// ReportError true. It reads the list and writes nothing into it. A failure goes through
// `places`, which the report's policy tells where and why.
template <typename P = NoPlaces>
inline Value EvaluateTokens(ConstTokenList SymbolReferences, std::int32_t TotalCount,
                            bool& ReportError, const P& places = P{}) {
    // The commonest level, one value alone, which every pass leaves as it is, inline, without
    // the passes.
    if (double x = 0; IsOneFiniteValue(SymbolReferences, TotalCount, x)) {
        ReportError = false;
        return Value(x);
    }
    return detail::EvaluatePasses(SymbolReferences, TotalCount, ReportError, places);
}

}  // namespace tallyline::math
