#pragma once

#include <tallyline/plugin/MathPlugin.h>

#include <cstdint>
#include <new>

#include "plugin/EvaluateTokens.h"

namespace tallyline {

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
        if (double x = 0;
            ParentSymbol.IsEmpty() && math::IsOneFiniteDouble(SymbolReferences, TotalCount, x)) {
            ReportError = false;
            // ExpressionResult is Empty on entry, so the value is made in place, with nothing
            // to release and no temporary: 5 instructions a level less.
            ::new (&ExpressionResult) Value(x);
            return;
        }
        SY_Finalize(SymbolReferences, TotalCount, ExpressionResult, ReportError, ParentSymbol);
    }
};

}  // namespace tallyline
