#pragma once

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <optional>
#include <string_view>

#include "plugin/ReportEvents.h"

namespace tallyline::detail {

// The plug-in's evaluation that also names its first failure: the same engine loop and the
// same handler as the plain call, over an owner that keeps every token's place.
class Reporter {
public:
    Reporter();

    // MathExpression with a report: the same value and IsError as the plain call.
    Value Evaluate(std::string_view Expression, bool& IsError,
                   std::optional<FailureReport>& Report);
    // Whether the last failure was named by a rule of its own rather than given the whole text
    // as NotANumber: true for every failure the scan and the handler name, which the tests check.
    bool Pinned() const { return pinned_; }

private:
    math::ReportEvents events_;
    BasicSymbolEngine<math::ReportEvents> engine_;
    bool pinned_ = true;
};

}  // namespace tallyline::detail

namespace tallyline {
extern template class BasicSymbolEngine<math::ReportEvents>;
}  // namespace tallyline
