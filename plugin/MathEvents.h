#pragma once

#include <tallyline/plugin/MathPlugin.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "plugin/EvaluateTokens.h"
#include "plugin/SymbolTable.h"
#include "values/NumberText.h"

namespace tallyline {

namespace math {
// A function of one value, the commonest call, applied without the passes or the trap: when
// ParentSymbol names a function and the function's value at x, finite, is finite, ParentSymbol
// becomes it and the result is true; otherwise nothing changes. Its tests stay out of the
// resolver's loop, into which the caller is inlined.
bool ApplyToOneValue(double x, Value& ParentSymbol) noexcept;

// Whether ParentSymbol is a symbol of one byte (an operator): a level behind one gives its
// value as it is.
inline bool IsOperatorOfOneByte(const Value& ParentSymbol) {
    const int byte = ParentSymbol.OneByte();
    return byte >= 0 && detail::kOneByte[static_cast<std::size_t>(byte)] >= 0;
}
}  // namespace math

// The calculator's owner of its engine's events. The engine is compiled for this type, so that
// Finalize is a direct call inlined into the resolver's loop.
class MathPlugin::Events {
public:
    // EvaluateTokens rewrites only the slots below the count.
    static constexpr bool LeavesSpareSlotsEmpty = true;
    // Operands are read as they are stored (ReadOperand), or at Finalize.
    static constexpr bool HearsEnumSymbols = false;
    // Finalize writes only a parent that names a function.
    static constexpr bool LeavesEmptyParentEmpty = true;

    // A plain decimal operand, the commonest, becomes its Double as it is stored, the one time
    // it is read: every pass reads the Double as it would read the text. Any other operand is
    // stored as its text.
    [[gnu::noinline]] static bool ReadOperand(Value& slot, std::string_view text) noexcept {
        const auto digit = [&](std::size_t k) {
            return static_cast<unsigned>(static_cast<unsigned char>(text[k]) - '0');
        };
        double x = 0;
        // One or two digits, the commonest operands, without the general reader's loop.
        if (text.size() == 1 && digit(0) <= 9) {
            x = digit(0);
        } else if (text.size() == 2 && digit(0) <= 9 && digit(1) <= 9) {
            x = digit(0) * 10 + digit(1);
        } else if (text.size() == 3 && text[1] == '.' && digit(0) <= 9 && digit(2) <= 9) {
            // One or two digits, a point and one more, as a sum's terms often are: the value
            // ReadPlainDecimal gives, the digits as one integer divided by ten, without its loops.
            x = (digit(0) * 10 + digit(2)) / 10.0;
        } else if (text.size() == 4 && text[2] == '.' && digit(0) <= 9 && digit(1) <= 9 &&
                   digit(3) <= 9) {
            x = (digit(0) * 100 + digit(1) * 10 + digit(3)) / 10.0;
        } else if (!ReadPlainDecimal(text, x)) {
            return false;
        }
        ::new (&slot) Value(x);  // the slot is Empty: nothing to release
        return true;
    }

    // A level that holds one value, the commonest, is answered here, where nothing can throw,
    // when it is a plain bracket, the whole expression, a bracket behind an operator or a
    // function's argument: without SY_Finalize's frame for its try and its passes.
    [[gnu::always_inline]] void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                                         Value& ExpressionResult, bool& ReportError,
                                         Value& ParentSymbol) {
        if (double x = 0; math::IsOneFiniteDouble(SymbolReferences, TotalCount, x)) {
            if (ParentSymbol.IsEmpty() || math::IsOperatorOfOneByte(ParentSymbol)) {
                ReportError = false;
                // ExpressionResult is Empty on entry, so the value is made in place, with
                // nothing to release and no temporary.
                ::new (&ExpressionResult) Value(x);
                return;
            }
            if (math::ApplyToOneValue(x, ParentSymbol)) return;
        }
        // A copy of the view for the call, made here alone: the engine's own view then need
        // not be kept in memory for the answers above.
        TokenList tokens = SymbolReferences;
        SY_Finalize(tokens, TotalCount, ExpressionResult, ReportError, ParentSymbol);
    }
};

}  // namespace tallyline
