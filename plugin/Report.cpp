/*
 * Runs an expression through an engine whose events record the first failure, then turns that
 * record into the caller's report. Failures are recorded in bytes of the text, while the report
 * gives a start and a length as Length counts them. A successful evaluation leaves the report
 * empty.
 */
#include "plugin/Report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "plugin/SymbolTable.h"
#include "values/Text.h"

namespace tallyline::detail {

Reporter::Reporter() : engine_(&events_) {
    math::GiveSymbols(engine_);
}

Value Reporter::Evaluate(std::string_view Expression, bool& IsError,
                         std::optional<FailureReport>& Report) {
    // A failure left from an earlier call would block the recording of this one's.
    events_.Start();
    std::int32_t readed = 0;
    Value parent;
    Value value = engine_.ExpressionResolver(Expression, readed, IsError, -1, parent);
    Report.reset();
    if (!IsError) return value;
    const std::optional<math::FailureAt>& first = events_.First();
    pinned_ = first.has_value();
    // Should a failure ever go unnamed (an allocation that fails), the whole text is named.
    const math::FailureAt at =
        first.value_or(math::FailureAt{Failure::NotANumber, {0, Expression.size()}, {}});
    // Bounding both ends, `to` never below `from`, keeps substr from throwing and the subtraction
    // from wrapping.
    const std::size_t from = std::min(at.range.from, Expression.size());
    const std::size_t to = std::clamp(at.range.to, from, Expression.size());
    if (at.kind == Failure::TextTooLong) {
        Report = FailureReport{at.kind, 0, 0, {}};  // too long to count its characters
    } else {
        Report = FailureReport{at.kind, Length(Expression.substr(0, from)),
                               Length(Expression.substr(from, to - from)), at.function};
    }
    return value;
}

}  // namespace tallyline::detail
