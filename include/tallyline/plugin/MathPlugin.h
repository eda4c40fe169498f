#pragma once

#include <tallyline/Export.h>
#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tallyline {

namespace detail {
class Reporter;  // the evaluation that names its failure, and what it reuses
}  // namespace detail

// What made an expression fail, named by what the user wrote.
enum class Failure : std::uint8_t {
    UnclosedBracket,         // a bracket opened and not closed
    UnopenedBracket,         // a bracket closed that was not opened
    MissingOperand,          // an operator without its operand: at the start, the end, or
                             // between two operators (but between two word operators, where
                             // the gap reads as 0)
    AdjacentOperands,        // two operands side by side: a number or a value in front of a
                             // bracket, two numbers
    NotANumber,              // a text that is no number and no symbol
    FunctionWithoutBracket,  // a function name not followed by its bracket
    TooManyTokens,           // more than one bracket level holds (256 terms)
    NestedTooDeep,           // brackets nested more than 1,000 deep
    TextTooLong,             // a text of 2^31 bytes or more, or one of 2^31 - 1 whose count
                             // would pass 2^31 - 1 (one that ends with a symbol)
    DivisionByZero,          // a division or MOD whose divisor is zero, the gap between two
                             // word operators included (it reads as 0), and zero raised to a
                             // negative power, as IEEE 754 signals it
    OutsideDomain,           // a function's argument outside its domain (SQR, LOG)
    TooLarge,                // a number, a result or an intermediate value too large for a
                             // Double
    OutsideInt32,            // a word operator's operand outside the 32-bit integers
};

// Where and why an expression failed. The range is in characters of the text (code points, an
// invalid byte one character), 0-based, and lies inside the text: the smallest part that shows
// the failure (the unclosed bracket, the stray one, the operator without an operand, the
// division whose divisor is zero, the function call whose argument is outside the domain), with
// the signs in front of its first operand. Cut out and evaluated alone, it fails the same way;
// for a bracket, closing or removing it mends that failure. TextTooLong names no range (0, 0).
// function names the function for OutsideDomain and for a function's result too large
// ("SQR", "EXP"), and is empty otherwise; it refers to static storage.
struct FailureReport {
    Failure kind = Failure::NotANumber;
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::string_view function;
};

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
    // The same value and IsError, and Report holds what failed and where exactly when IsError
    // is true (it is emptied on success). One pass that keeps every token's place: it costs
    // more than the call above, within twice as much. The same text always gives the same
    // report. The pass reuses its storage from one call to the next.
    TALLYLINE_EXPORT Value MathExpression(std::string_view Expression, bool& IsError,
                                          std::optional<FailureReport>& Report);

private:
    // The owner of SY's events: it hands each completed level to SY_Finalize.
    class Events;
    static Events events_;

    static void SY_Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                            Value& ExpressionResult, bool& ReportError, Value& ParentSymbol);

    // Its engine, whose events come to events_; an engine is never moved, so that they always
    // do.
    BasicSymbolEngine<Events> SY;
    std::unique_ptr<detail::Reporter> reporter_;  // made at the first call with a report
};

}  // namespace tallyline
