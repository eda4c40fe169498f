#include "values/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace tallyline {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the numeric grammar ends when read from `at`, or nullopt when the text breaks it.
// Also tells whether any mantissa digit is non-zero, which separates underflow from
// overflow when the conversion reports its value out of range.
struct Shape {
    bool nonZero = false;
    long long digitsBeforePoint = 0;  // significant digits left of the point
    long long leadingFractionZeros = 0;
    long long exponent = 0;  // clamped, only its order of magnitude matters
};

std::optional<Shape> ReadShape(std::string_view text) {
    Shape shape;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t digits = 0;
    bool seenSignificant = false;
    while (at < text.size() && IsDigit(text[at])) {
        if (text[at] != '0') seenSignificant = true;
        if (seenSignificant) ++shape.digitsBeforePoint;
        ++digits;
        ++at;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            if (text[at] != '0') seenSignificant = true;
            if (!seenSignificant) ++shape.leadingFractionZeros;
            ++digits;
            ++at;
        }
    }
    if (digits == 0) return std::nullopt;
    shape.nonZero = seenSignificant;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        if (at >= text.size() || !IsDigit(text[at])) return std::nullopt;
        while (at < text.size() && IsDigit(text[at])) {
            if (shape.exponent < 1'000'000'000) shape.exponent = shape.exponent * 10 + (text[at] - '0');
            ++at;
        }
        if (negative) shape.exponent = -shape.exponent;
    }
    if (at != text.size()) return std::nullopt;
    return shape;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    const std::optional<Shape> shape = ReadShape(text);
    if (!shape) return std::nullopt;
    // std::from_chars takes a leading "-" but not "+".
    const bool negative = text.front() == '-';
    const std::string_view body = (text.front() == '+' || negative) ? text.substr(1) : text;
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // Out of range is either too large (a failure) or too small (the nearest Double is 0).
        const long long decimalExponent =
            shape->digitsBeforePoint > 0 ? shape->exponent + shape->digitsBeforePoint
                                         : shape->exponent - shape->leadingFractionZeros;
        if (shape->nonZero && decimalExponent > 0) return std::nullopt;
        magnitude = 0.0;
    } else if (error != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(magnitude)) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

std::string FormatNumber(double number) {
    if (number == 0.0) return "0";
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number < 0 ? "-Infinity" : "Infinity";

    // The shortest round-trip digits, as d.ddde[+-]x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number),
                                      std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // the decimal point stands after n digits

    std::string text = number < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits;
        text.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<std::size_t>(n));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-n), '0');
        text += digits;
    } else {
        text += digits[0];
        if (k > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += 'e';
        text += (n - 1 < 0) ? '-' : '+';
        text += std::to_string(std::abs(n - 1));
    }
    return text;
}

}  // namespace tallyline
