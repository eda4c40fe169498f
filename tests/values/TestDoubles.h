#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace tallyline::testing_doubles {

// How many doubles lie between a and b (0 for equal ones, +0 and -0 included).
inline std::int64_t UlpsApart(double a, double b) {
    const auto order = [](double v) {
        const auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
    };
    const std::int64_t apart = order(a) - order(b);
    return apart < 0 ? -apart : apart;
}

// The value through a volatile, so that the compiler cannot work out the math library's
// functions of a constant itself, with its own exact arithmetic instead of the library's.
inline double Opaque(double x) {
    volatile double kept = x;
    return kept;
}

}  // namespace tallyline::testing_doubles
