#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "engine/SymbolEngine.h"
#include "values/Value.h"

namespace tallyline::math {

// One level's tokens as the evaluator sees them: read, never written.
using ConstTokenList = std::span<const Value, TokenList::extent>;

namespace detail {
// The evaluation passes over any level; EvaluateTokens below is the entry.
Value EvaluatePasses(ConstTokenList SymbolReferences, std::int32_t TotalCount, bool& ReportError);
}  // namespace detail

// Whether the level holds a bracket's or a function's value alone, finite; then x is that value
// as every pass leaves it (-0 becomes +0).
inline bool IsOneFiniteValue(ConstTokenList SymbolReferences, std::int32_t TotalCount, double& x) {
    if (TotalCount != 1 || SymbolReferences[0].kind() != Value::Kind::Double) return false;
    x = 0.0 + SymbolReferences[0].number();
    return std::isfinite(x);
}

// Evaluates the tokens of one completed level, slots 0 to TotalCount - 1 of SymbolReferences:
// operand texts, operator texts of the symbol table and Doubles (values of brackets and
// functions). Returns the level's value as a Double with ReportError false, or Empty with
// ReportError true. It reads the list and writes nothing into it.
inline Value EvaluateTokens(ConstTokenList SymbolReferences, std::int32_t TotalCount,
                            bool& ReportError) {
    // The commonest level, a bracket's or a function's value alone, which every pass leaves as
    // it is, inline: the passes cost about 40 instructions more for it.
    if (double x = 0; IsOneFiniteValue(SymbolReferences, TotalCount, x)) {
        ReportError = false;
        return Value(x);
    }
    return detail::EvaluatePasses(SymbolReferences, TotalCount, ReportError);
}

}  // namespace tallyline::math
