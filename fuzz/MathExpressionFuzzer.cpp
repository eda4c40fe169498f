// MathExpression on arbitrary bytes. Every answer is either Empty with IsError, or a finite
// Double whose text reads back to the same Double, also as an expression; the call with a report
// gives the same answer, bit for bit, with a report exactly when it fails, inside the text and
// named by a rule of its own. Each input is evaluated once each way.
#include <tallyline/plugin/MathPlugin.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/Report.h"
#include "values/NumberText.h"
#include "values/Text.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tallyline::MathPlugin plugin;  // one plug-in for every input, as in the window
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    bool isError = false;
    const tallyline::Value result = plugin.MathExpression(text, isError);
    Require(isError == result.IsEmpty());
    if (!isError) {
        Require(result.kind() == tallyline::Value::Kind::Double);
        Require(std::isfinite(result.number()));
        const std::string shown = tallyline::ToText(result);
        const auto back = tallyline::ParseNumber(shown);
        Require(back.has_value() && *back == result.number());
        // The shown text, typed back in, is the same number again.
        bool typedError = true;
        const tallyline::Value typed = plugin.MathExpression(shown, typedError);
        Require(!typedError && typed.number() == result.number());
    }

    static tallyline::detail::Reporter reporter;
    bool againError = !isError;
    std::optional<tallyline::FailureReport> report;
    const tallyline::Value again = reporter.Evaluate(text, againError, report);
    Require(againError == isError);
    Require(again.kind() == result.kind());
    Require(report.has_value() == isError);
    if (!isError) {
        Require(SameBits(again.number(), result.number()));
        return 0;
    }
    Require(reporter.Pinned());
    Require(report->start >= 0 && report->length >= 0);
    Require(report->start + report->length <= tallyline::Length(text));
    return 0;
}
