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

// Evaluates the tokens of one completed level, slots 0 to TotalCount - 1 of SymbolReferences:
// operand texts, operator texts of the symbol table and Doubles (values of brackets and
// functions). Returns the level's value as a Double with ReportError false, or Empty with
// ReportError true. It reads the list and writes nothing into it.
inline Value EvaluateTokens(ConstTokenList SymbolReferences, std::int32_t TotalCount,
                            bool& ReportError) {
    // The commonest level, a bracket's or a function's value alone, which every pass leaves as
    // it is, inline: the passes cost about 40 instructions more for it.
    if (TotalCount == 1 && SymbolReferences[0].kind() == Value::Kind::Double) {
        const double x = 0.0 + SymbolReferences[0].number();
        if (std::isfinite(x)) {
            ReportError = false;
            return Value(x);
        }
    }
    return detail::EvaluatePasses(SymbolReferences, TotalCount, ReportError);
}

}  // namespace tallyline::math
