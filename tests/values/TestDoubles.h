#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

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

// The seed of a random test's run: the environment variable's value replays one, else a
// fresh one. The caller prints it.
inline std::uint64_t SeedOfThisRun(const char* variable) {
    if (const char* replay = std::getenv(variable)) return std::strtoull(replay, nullptr, 10);
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

}  // namespace tallyline::testing_doubles
