// MathExpression on arbitrary bytes. Every answer is either Empty with IsError, or a finite
// Double whose text reads back to the same Double, also as an expression; the same text gives
// the same answer again, with a failure report exactly when it fails, inside the text, the same
// each time; and the report's second pass fails exactly where the plug-in does, with the same
// values where it does not.
#include <tallyline/plugin/MathPlugin.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/Diagnosis.h"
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

    bool againError = !isError;
    std::optional<tallyline::FailureReport> report;
    const tallyline::Value again = plugin.MathExpression(text, againError, report);
    Require(againError == isError);
    Require(again.kind() == result.kind());
    if (!isError) Require(SameBits(again.number(), result.number()));
    Require(report.has_value() == isError);

    static tallyline::detail::DiagnosisSpace space;
    const tallyline::math::Diagnosis diagnosis = tallyline::math::Diagnose(text, space);
    Require(diagnosis.failed == isError);
    if (!isError) {
        Require(SameBits(diagnosis.value, result.number()));
        return 0;
    }
    Require(diagnosis.pinned);
    Require(report->start >= 0 && report->length >= 0);
    Require(report->start + report->length <= tallyline::Length(text));
    Require(diagnosis.report.kind == report->kind && diagnosis.report.start == report->start &&
            diagnosis.report.length == report->length);
    return 0;
}
