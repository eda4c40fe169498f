#pragma once

#include <tallyline/plugin/MathPlugin.h>

#include <cstdint>
#include <new>

#include "plugin/EvaluateTokens.h"

namespace tallyline {

namespace math {
// A function of one value, the commonest call, applied without the passes or the trap: when
// ParentSymbol names a function, the level holds one finite value and the function's value
// there is finite, ParentSymbol becomes it and the result is true; otherwise nothing changes.
bool ApplyToOneValue(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ParentSymbol);
}  // namespace math

// The calculator's owner of its engine's events. The engine is compiled for this type, so that
// Finalize is a direct call inlined into the resolver's loop.
class MathPlugin::Events {
public:
    // EvaluateTokens rewrites only the slots below the count.
    static constexpr bool LeavesSpareSlotsEmpty = true;
    // Operand texts are read at Finalize.
    static constexpr bool HearsEnumSymbols = false;

    // A plain bracket that holds one value, the commonest level, is answered here, where
    // nothing can throw: without SY_Finalize's frame for its try, 20 instructions a level less
    // (6 to 14 more for a level that goes on to the passes).
    [[gnu::always_inline]] void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                                         Value& ExpressionResult, bool& ReportError,
                                         Value& ParentSymbol) {
        if (ParentSymbol.IsEmpty()) {
            if (double x = 0; math::IsOneFiniteDouble(SymbolReferences, TotalCount, x)) {
                ReportError = false;
                // ExpressionResult is Empty on entry, so the value is made in place, with
                // nothing to release and no temporary: 5 instructions a level less.
                ::new (&ExpressionResult) Value(x);
                return;
            }
        } else if (ParentSymbol.kind() == Value::Kind::Text && ParentSymbol.text().size() == 3 &&
                   math::ApplyToOneValue(SymbolReferences, TotalCount, ParentSymbol)) {
            // A function of one value (every function's name has three letters): without
            // SY_Finalize's trap and passes, 120 instructions a call less. Any other parent,
            // an operator most often, goes on at once.
            return;
        }
        SY_Finalize(SymbolReferences, TotalCount, ExpressionResult, ReportError, ParentSymbol);
    }
};

}  // namespace tallyline
