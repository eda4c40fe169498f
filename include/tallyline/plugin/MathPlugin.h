#pragma once

#include <tallyline/Export.h>
#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <cstdint>
#include <string_view>

namespace tallyline {

// The calculator: evaluates an expression text with the operators + - * / ^, the word
// operators AND OR MOD XOR EQV IMP, the functions SQR TAN ATN SIN COS EXP LOG ABS SGN and
// brackets. It keeps no state from one evaluation to the next. An instance is used by one
// thread at a time; separate instances are independent of each other.
//
// A plug-in can be moved (into a std::vector, a std::optional): since every plug-in holds the
// same fixed symbols and nothing else, the plug-in moved to evaluates exactly as the one moved
// from, which stays usable.
class MathPlugin {
public:
    TALLYLINE_EXPORT MathPlugin();
    // NOLINTNEXTLINE(performance-noexcept-move-constructor): makes a new engine, which allocates
    TALLYLINE_EXPORT MathPlugin(MathPlugin&& other);
    TALLYLINE_EXPORT MathPlugin& operator=(MathPlugin&& other) noexcept;
    TALLYLINE_EXPORT ~MathPlugin();

    // The value of Expression as a Double, or Empty with IsError true when the expression is
    // malformed or its arithmetic fails (division by zero, overflow, a function outside its
    // domain). IsError is written on every call.
    TALLYLINE_EXPORT Value MathExpression(std::string_view Expression, bool& IsError);

private:
    // The owner of SY's events: it hands each completed level to SY_Finalize.
    class Events;
    static Events events_;

    static void SY_Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                            Value& ExpressionResult, bool& ReportError, Value& ParentSymbol);

    // Its engine, whose events come to events_; an engine is never moved, so that they always
    // do.
    BasicSymbolEngine<Events> SY;
};

}  // namespace tallyline
