#pragma once

#include <string_view>

#include "engine/SymbolEngine.h"
#include "values/Value.h"

namespace tallyline {

// The calculator: evaluates an expression text with the operators + - * / ^, the word
// operators AND OR MOD XOR EQV IMP, the functions SQR TAN ATN SIN COS EXP LOG ABS SGN and
// brackets. It keeps no state between evaluations, so one plug-in serves any number of them.
class TALLYLINE_EXPORT MathPlugin : private SymbolEngineEvents {
public:
    MathPlugin();

    // The value of Expression as a Double, or Empty with IsError true when the expression is
    // malformed or its arithmetic fails (division by zero, overflow, a function outside its
    // domain). IsError is written on every call.
    Value MathExpression(std::string_view Expression, bool& IsError);

private:
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool& ReportError, Value& ParentSymbol) override;
    bool LeavesSpareSlotsEmpty() const override { return true; }
    void SY_Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                     bool& ReportError, Value& ParentSymbol);
    Value EvaluateTokens(TokenList& SymbolReferences, std::int32_t TotalCount, bool& ReportError);

    SymbolEngine SY;
};

}  // namespace tallyline
