#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyline {

// Numeric text: an optional sign, then digits with at most one decimal point and at least one
// digit ("12", "5.", ".5"), then an optional exponent: "e" or "E", an optional sign and one or
// more digits. Nothing else may stand in the text: no blanks, no "inf" or "nan", no hexadecimal.
// The decimal point is "." whatever the process locale.

// The common case of numeric text: digits with at most one decimal point and at most 15 digits
// in all, such as "12" or "0.25". True with its Double in value, or false for any other text,
// numeric or not, with value as it was: without an optional, for a caller that branches on the
// answer at once.
inline bool ReadPlainDecimal(std::string_view text, double& value) {
    static constexpr double kScale[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (text.size() == 1) {
        // One digit, the commonest operand, without the loop.
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[0]) - '0');
        if (digit > 9) return false;
        value = static_cast<double>(digit);
        return true;
    }
    const std::size_t size = text.size();
    if (size == 0 || size > 16) return false;
    // The digits before the point, then those after it, each run in a loop of its own: no test
    // for the point at every digit. Signed: 16 digits stay far below its largest value, and
    // its conversion to a Double needs no test of the top bit.
    std::int64_t mantissa = 0;
    std::size_t k = 0;
    for (; k < size; ++k) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[k]) - '0');
        if (digit > 9) break;
        mantissa = mantissa * 10 + digit;
    }
    std::size_t fraction = 0;  // the digits after the point
    std::size_t digits = size;
    if (k < size) {
        if (text[k] != '.') return false;
        fraction = size - 1 - k;
        digits = size - 1;
        for (++k; k < size; ++k) {
            const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[k]) - '0');
            if (digit > 9) return false;
            mantissa = mantissa * 10 + digit;
        }
    }
    if (digits == 0 || digits > 15) return false;
    // An integer below 10^15 divided by an exact power of ten is one correctly rounded
    // operation away from the value.
    const auto whole = static_cast<double>(mantissa);
    value = fraction > 0 ? whole / kScale[fraction] : whole;
    return true;
}

// ReadPlainDecimal as an optional: its Double, or nullopt for any other text.
inline std::optional<double> ParsePlainDecimal(std::string_view text) {
    if (double value = 0; ReadPlainDecimal(text, value)) return value;
    return std::nullopt;
}

// The correctly rounded Double of a numeric text; nullopt when the text is not numeric or its
// value is too large for a Double. A value too small for a Double reads as the nearest one.
std::optional<double> ParseNumber(std::string_view text);

// ParseNumber for a text that ParsePlainDecimal has refused, for callers that tried it first.
std::optional<double> ParseOtherNumber(std::string_view text);

// Whether the text is numeric text, whatever its value: also a number too large for a Double,
// which ParseNumber refuses.
bool HasNumberShape(std::string_view text);

// Whether ParseNumber reads the text whole as a number.
inline bool IsNumericText(std::string_view text) {
    return ParseNumber(text).has_value();
}

// The shortest digits that ParseNumber reads back to exactly the same finite number, written
// without a sign inside the text, so that an expression reads the text as one number: plain
// decimal below 1e21 (100000, 0.000001, 0.0000001), and at 1e21 and above the digits with an
// unsigned exponent (1e21, 1.2676506002282294e30). The whole numbers from 2^53 up to 1e21 are
// written with all their exact digits instead (2^64 as 18446744073709551616). A negative
// number starts with "-"; negative zero gives "0". Infinity and not-a-number throw ValueFault.
std::string FormatNumber(double number);

}  // namespace tallyline
