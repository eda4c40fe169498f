#include "values/DecimalFallback.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace tallyline {

namespace {

// A double lies halfway between two neighbours, or on one, at a point with at most 767
// significant decimal digits; so the first 768 digits, and whether any nonzero digit follows
// them, decide the rounding. Kept: 800, then one "1" standing for every nonzero digit after.
constexpr std::size_t kKeptDigits = 800;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Rewrites the text as significant digits and an exponent ("31415e-4"): no decimal point, which
// strtod would read by the locale, and a bounded copy on the stack, which strtod needs ended by
// a NUL.
double ReadDecimalWithStrtod(std::string_view text) {
    std::array<char, kKeptDigits + 32> buffer{};
    std::size_t kept = 0;
    bool droppedNonZero = false;
    long long pointShift = 0;  // how far the kept digits' end lies from the decimal point
    bool significant = false;
    bool afterPoint = false;
    std::size_t at = 0;
    for (; at < text.size() && (IsDigit(text[at]) || text[at] == '.'); ++at) {
        const char c = text[at];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c != '0') significant = true;
        if (!significant) {  // a leading zero
            if (afterPoint) --pointShift;
            continue;
        }
        if (kept < kKeptDigits) {
            buffer[kept++] = c;
            if (afterPoint) --pointShift;
        } else {
            if (c != '0') droppedNonZero = true;
            if (!afterPoint) ++pointShift;
        }
    }
    if (!significant) return 0.0;
    if (droppedNonZero) {
        buffer[kept++] = '1';
        --pointShift;
    }
    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            // Past 10^9 only the order of magnitude matters: far beyond any Double.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[at] - '0');
        }
        if (negative) exponent = -exponent;
    }
    const int written =
        std::snprintf(buffer.data() + kept, buffer.size() - kept, "e%lld", exponent + pointShift);
    if (written <= 0) return 0.0;  // cannot happen: the buffer holds 32 more bytes
    return std::strtod(buffer.data(), nullptr);
}

}  // namespace tallyline
