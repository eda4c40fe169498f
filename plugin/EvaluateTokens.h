#pragma once

#include <cmath>
#include <cstdint>

#include "engine/SymbolEngine.h"
#include "values/Value.h"

namespace tallyline::math {

// Evaluates the tokens of one completed level, slots 0 to TotalCount - 1 of SymbolReferences:
// operand texts, operator texts of the symbol table and Doubles (values of brackets and
// functions). Returns the level's value as a Double with ReportError false, or Empty with
// ReportError true. The list is only read.
Value EvaluateTokens(TokenList& SymbolReferences, std::int32_t TotalCount, bool& ReportError);

// The same, with the commonest level inline: a bracket's or a function's value alone, which
// every pass leaves as it is.
inline Value EvaluateLevel(TokenList& SymbolReferences, std::int32_t TotalCount,
                           bool& ReportError) {
    if (TotalCount == 1 && SymbolReferences[0].kind() == Value::Kind::Double) {
        const double x = 0.0 + SymbolReferences[0].number();
        if (std::isfinite(x)) {
            ReportError = false;
            return Value(x);
        }
    }
    return EvaluateTokens(SymbolReferences, TotalCount, ReportError);
}

}  // namespace tallyline::math
