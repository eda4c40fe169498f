#include <tallyline/plugin/MathPlugin.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "plugin/EvaluateTokens.h"
#include "plugin/FinalizeLevel.h"
#include "plugin/MathEvents.h"
#include "plugin/OneValueFunction.h"
#include "plugin/Report.h"
#include "plugin/SymbolTable.h"
#include "values/Operations.h"
#include "values/Text.h"

namespace tallyline {

using namespace math;

MathPlugin::Events MathPlugin::events_;

MathPlugin::MathPlugin() : SY(&events_) {
    GiveSymbols(SY);
}

// A plug-in made afresh: the symbols are the same for every plug-in. Not noexcept, since making
// the new engine allocates.
// NOLINTNEXTLINE(performance-noexcept-move-constructor)
MathPlugin::MathPlugin(MathPlugin&&) : MathPlugin() {}

// Both hold the same symbols and no state, so there is nothing to take over.
MathPlugin& MathPlugin::operator=(MathPlugin&&) noexcept {
    return *this;
}

MathPlugin::~MathPlugin() = default;

Value MathPlugin::MathExpression(std::string_view Expression, bool& IsError) {
    std::int32_t symbolReaded = 0;
    Value parentSymbol;
    return SY.ExpressionResolver(Expression, symbolReaded, IsError, -1, parentSymbol);
}

Value MathPlugin::MathExpression(std::string_view Expression, bool& IsError,
                                 std::optional<FailureReport>& Report) {
    if (!reporter_) reporter_ = std::make_unique<tallyline::detail::Reporter>();
    return reporter_->Evaluate(Expression, IsError, Report);
}

namespace math {
void FinalizeWithParent(TokenList& SymbolReferences, std::int32_t TotalCount,
                        Value& ExpressionResult, bool& ReportError, Value& ParentSymbol);
}  // namespace math

// One completed level. A function named in front of its bracket takes the level's value as
// its argument and replaces the name in ParentSymbol; otherwise the level's value is its
// result. A number in front of a bracket is rejected.
// Kept out of the resolver's loop, into which Events::Finalize is inlined: only its first test
// is hot.
[[gnu::noinline]] void MathPlugin::SY_Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                                               Value& ExpressionResult, bool& ReportError,
                                               Value& ParentSymbol) {
    // A plain bracket, the whole expression or a bracket behind an operator, the commonest
    // levels here: their passes at once, which trap their own failures, without the trap and
    // the tests of the parent that FinalizeLevel makes; they give what it gives.
    if (ParentSymbol.IsEmpty() || IsOperatorOfOneByte(ParentSymbol)) {
        // ExpressionResult is Empty on entry: the passes make their value in its place.
        ::new (&ExpressionResult) Value(math::detail::EvaluatePasses(
            SymbolReferences, TotalCount, ReportError, math::NoPlaces{}));
        return;
    }
    FinalizeWithParent(SymbolReferences, TotalCount, ExpressionResult, ReportError, ParentSymbol);
}

namespace math {

// SY_Finalize's work for any other parent, in a call of its own: the commonest levels then
// reach their passes without this one's frame.
[[gnu::noinline]] void FinalizeWithParent(TokenList& SymbolReferences, std::int32_t TotalCount,
                                          Value& ExpressionResult, bool& ReportError,
                                          Value& ParentSymbol) {
    FinalizeLevel(SymbolNamed(ParentSymbol), SymbolReferences, TotalCount, ExpressionResult,
                  ReportError, ParentSymbol);
}

// Said noexcept, so that the resolver's loop keeps no state for an exception from the call.
[[gnu::noinline]] bool ApplyToOneValue(double x, Value& ParentSymbol) noexcept {
    try {
        // Every function's name has three letters; any other parent goes on at once.
        if (ParentSymbol.kind() != Value::Kind::Text) return false;
        const std::string_view name = ParentSymbol.text();
        if (name.size() != 3) return false;
        // No function (-1) gives NaN: the one test below.
        const double y = Unchecked(FunctionOfThreeBytes(name.data()), x);
        if (!std::isfinite(y)) return false;
        // A Text of three bytes holds nothing on the heap: the number is made in its place,
        // with nothing to release.
        ::new (&ParentSymbol) Value(y);
        return true;
    } catch (...) {
        return false;  // not reached: text() throws only for a value that is no Text
    }
}

}  // namespace math

}  // namespace tallyline
