#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyline {

// Numeric text: an optional sign, then digits with at most one decimal point and at least one
// digit ("12", "5.", ".5"), then an optional exponent: "e" or "E", an optional sign and one or
// more digits. Nothing else may stand in the text: no blanks, no "inf" or "nan", no hexadecimal.
// The decimal point is "." whatever the process locale.

// The correctly rounded Double of a numeric text; nullopt when the text is not numeric or its
// value is too large for a Double. A value too small for a Double reads as the nearest one.
std::optional<double> ParseNumber(std::string_view text);

// Whether ParseNumber reads the text whole as a number.
inline bool IsNumericText(std::string_view text) {
    return ParseNumber(text).has_value();
}

// The shortest digits that ParseNumber reads back to exactly the same finite number, written
// without a sign inside the text, so that an expression reads the text as one number: plain
// decimal below 1e21 (100000, 0.000001, 0.0000001, 123456789012345680), and at 1e21 and
// above the digits with an unsigned exponent (1e21, 1.2676506002282294e30). A negative number
// starts with "-"; negative zero gives "0". Infinity and not-a-number throw ValueFault.
std::string FormatNumber(double number);

}  // namespace tallyline
