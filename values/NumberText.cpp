#include "values/NumberText.h"

#include <tallyline/values/ValueFault.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

// std::from_chars reads a double in libstdc++ (GCC 11 on) and MSVC, which announce it with
// __cpp_lib_to_chars, and in libc++ from LLVM 20, which does not; elsewhere ReadDecimal stands in.
#if defined(__cpp_lib_to_chars) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 200000)
#define TALLYLINE_FROM_CHARS_DOUBLE 1
#else
#define TALLYLINE_FROM_CHARS_DOUBLE 0
#include "values/DecimalFallback.h"
#endif

namespace tallyline {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What one pass over a numeric text learns: its sign, its digits as an integer (while they
// fit), and the decimal exponent that scales that integer to the value.
struct Shape {
    bool negative = false;
    bool nonZero = false;
    std::uint64_t mantissa = 0;       // all digits after the leading zeros, while at most 19
    int significant = 0;              // how many digits that is, counted on past 19
    long long digitsBeforePoint = 0;  // significant digits left of the point
    long long leadingFractionZeros = 0;
    long long fractionDigits = 0;
    long long exponent = 0;  // clamped, only its order of magnitude matters past that
};

std::optional<Shape> ReadShape(std::string_view text) {
    Shape shape;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        shape.negative = text[at++] == '-';
    std::size_t digits = 0;
    const auto digit = [&](char c, bool fraction) {
        if (c != '0') shape.nonZero = true;
        if (shape.nonZero) {
            if (shape.significant < 19)
                shape.mantissa = shape.mantissa * 10 + static_cast<unsigned>(c - '0');
            ++shape.significant;
            if (!fraction) ++shape.digitsBeforePoint;
        } else if (fraction) {
            ++shape.leadingFractionZeros;
        }
        if (fraction) ++shape.fractionDigits;
        ++digits;
    };
    while (at < text.size() && IsDigit(text[at])) digit(text[at++], false);
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) digit(text[at++], true);
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        if (at >= text.size() || !IsDigit(text[at])) return std::nullopt;
        while (at < text.size() && IsDigit(text[at])) {
            if (shape.exponent < 1'000'000'000)
                shape.exponent = shape.exponent * 10 + (text[at] - '0');
            ++at;
        }
        if (negative) shape.exponent = -shape.exponent;
    }
    if (at != text.size()) return std::nullopt;
    return shape;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The correctly rounded Double of an unsigned numeric text, or nullopt when it is too large
// for a Double; a value too small reads as the nearest Double.
std::optional<double> ReadMagnitude(std::string_view body, const Shape& shape) {
#if TALLYLINE_FROM_CHARS_DOUBLE
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // Out of range is either too large (a failure) or too small (the nearest Double is 0).
        const long long decimalExponent = shape.digitsBeforePoint > 0
                                              ? shape.exponent + shape.digitsBeforePoint
                                              : shape.exponent - shape.leadingFractionZeros;
        if (decimalExponent > 0) return std::nullopt;
        magnitude = 0.0;
    } else if (error != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
#else
    (void)shape;
    const double magnitude = ReadDecimal(body);
#endif
    if (!std::isfinite(magnitude)) return std::nullopt;
    return magnitude;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    if (const std::optional<double> plain = ParsePlainDecimal(text)) return plain;
    return ParseOtherNumber(text);
}

bool HasNumberShape(std::string_view text) {
    return ReadShape(text).has_value();
}

std::optional<double> ParseOtherNumber(std::string_view text) {
    const std::optional<Shape> shape = ReadShape(text);
    if (!shape) return std::nullopt;
    if (!shape->nonZero) return shape->negative ? -0.0 : 0.0;
    // An integer below 2^53 scaled by an exact power of ten is one correctly rounded
    // operation away from the value; the rest goes to the general conversion.
    const long long scale = shape->exponent - shape->fractionDigits;
    if (shape->significant <= 15 && scale >= -22 && scale <= 22) {
        const auto mantissa = static_cast<double>(shape->mantissa);
        const double magnitude =
            scale >= 0 ? mantissa * kPowersOfTen[scale] : mantissa / kPowersOfTen[-scale];
        return shape->negative ? -magnitude : magnitude;
    }
    const std::string_view body =
        (text.front() == '+' || text.front() == '-') ? text.substr(1) : text;
    const std::optional<double> magnitude = ReadMagnitude(body, *shape);
    if (!magnitude) return std::nullopt;
    return shape->negative ? -*magnitude : *magnitude;
}

std::string FormatNumber(double number) {
    if (!std::isfinite(number)) throw ValueFault();
    if (number == 0.0) return "0";
    // From 2^53 up every double is a whole number, and below 1e21 it is written out in full:
    // its exact digits, so that 2^64 shows 18446744073709551616 rather than the shortest
    // digits padded with zeros.
    if (const double size = std::fabs(number); size >= 0x1p53 && size < 1e21) {
        std::array<char, 32> exact{};
        const auto end = std::to_chars(exact.data(), exact.data() + exact.size(), number,
                                       std::chars_format::fixed, 0);
        return std::string(exact.data(), end.ptr);
    }

    // The shortest round-trip digits, as d.ddde[+-]x.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       std::fabs(number), std::chars_format::scientific);
    const std::string_view scientific(buffer.data(),
                                      static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const std::string_view exponentText = scientific.substr(e + 1);
    int exponent = 0;  // to_chars writes "+" before a positive exponent, which from_chars refuses
    const std::size_t skip = exponentText.front() == '+' ? 1 : 0;
    std::from_chars(exponentText.data() + skip, exponentText.data() + exponentText.size(),
                    exponent);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // the decimal point stands after n digits

    std::string text = number < 0 ? "-" : "";
    if (n > 21) {  // 1e21 and up: d.ddd e x, the exponent unsigned
        text += digits[0];
        if (k > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += 'e';
        text += std::to_string(n - 1);
    } else if (k <= n) {  // a whole number
        text += digits;
        text.append(static_cast<std::size_t>(n - k), '0');
    } else if (n > 0) {  // the point inside the digits
        text.append(digits, 0, static_cast<std::size_t>(n));
        text += '.';
        text.append(digits, static_cast<std::size_t>(n));
    } else {  // below 1: the point, then -n zeros, then the digits
        text += "0.";
        text.append(static_cast<std::size_t>(-n), '0');
        text += digits;
    }
    return text;
}

}  // namespace tallyline
