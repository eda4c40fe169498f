// MathExpression on arbitrary bytes. Every answer is either Empty with IsError, or a finite
// Double whose text reads back to the same Double, also as an expression; the same text gives
// the same answer again.
#include <tallyline/plugin/MathPlugin.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "values/NumberText.h"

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
    const tallyline::Value again = plugin.MathExpression(text, againError);
    Require(againError == isError);
    Require(again.kind() == result.kind());
    if (!isError) Require(SameBits(again.number(), result.number()));
    return 0;
}
