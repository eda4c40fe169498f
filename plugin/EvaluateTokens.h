#pragma once

#include <cstdint>

#include "engine/SymbolEngine.h"
#include "values/Value.h"

namespace tallyline::math {

// Evaluates the tokens of one completed level, slots 0 to TotalCount - 1 of SymbolReferences:
// operand texts, operator texts of the symbol table and Doubles (values of brackets and
// functions). Returns the level's value as a Double with ReportError false, or Empty with
// ReportError true. The list is only read.
Value EvaluateTokens(TokenList& SymbolReferences, std::int32_t TotalCount, bool& ReportError);

}  // namespace tallyline::math
