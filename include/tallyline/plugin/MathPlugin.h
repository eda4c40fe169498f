#pragma once

#include <string_view>

#include "../engine/SymbolEngine.h"
#include "../values/Value.h"

namespace tallyline {

// The calculator: evaluates an expression text with the operators + - * / ^, the word
// operators AND OR MOD XOR EQV IMP, the functions SQR TAN ATN SIN COS EXP LOG ABS SGN and
// brackets. It keeps no state from one evaluation to the next. An instance is used by one
// thread at a time; separate instances are independent of each other.
//
// A plug-in can be moved (into a std::vector, a std::optional): since every plug-in holds the
// same fixed symbols and nothing else, the plug-in moved to evaluates exactly as the one moved
// from, which stays usable.
class TALLYLINE_EXPORT MathPlugin : private SymbolEngineEvents {
public:
    MathPlugin();
    MathPlugin(MathPlugin&& other);  // NOLINT(performance-noexcept-move-constructor): allocates
    MathPlugin& operator=(MathPlugin&& other) noexcept;
    ~MathPlugin() override = default;

    // The value of Expression as a Double, or Empty with IsError true when the expression is
    // malformed or its arithmetic fails (division by zero, overflow, a function outside its
    // domain). IsError is written on every call.
    Value MathExpression(std::string_view Expression, bool& IsError);

private:
    // The engine's resolver raises these directly, knowing this type (final: no override can
    // come between).
    friend class SymbolEngine;
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool& ReportError, Value& ParentSymbol) final;
    bool LeavesSpareSlotsEmpty() const final { return true; }
    bool HearsEnumSymbols() const final { return false; }  // operand texts are read at Finalize
    void SY_Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                     bool& ReportError, Value& ParentSymbol);

    // Its engine, whose events come to this object; an engine is never moved, so that they
    // always do.
    SymbolEngine SY;
};

}  // namespace tallyline
