#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace tallyline::testing_doubles {

// How many doubles lie between a and b (0 for equal ones, +0 and -0 included), for any two
// finite doubles: the bits as integers in the doubles' order, the negatives mirrored below
// zero, and their distance in unsigned arithmetic, which cannot overflow.
inline std::uint64_t UlpsApart(double a, double b) {
    const auto order = [](double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
        return (bits & kSign) != 0 ? kSign - (bits & ~kSign) : kSign + bits;
    };
    const std::uint64_t x = order(a), y = order(b);
    return x > y ? x - y : y - x;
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
