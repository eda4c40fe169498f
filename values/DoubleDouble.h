#pragma once

// Double-double arithmetic for the core's own elementary functions (values/ExpLog.cpp,
// values/AngleReduction.cpp, values/Arctangent.cpp): a number as the sum of two doubles, to about
// 106 bits, from exact operations on plain doubles only. No fused multiply-add: the products are
// split into halves whose products are exact, so that every platform gives the same bits (the core
// is built with -ffp-contract=off).

#include <array>
#include <cstddef>

namespace tallyline::doubledouble {

// A number as the sum of two doubles, hi the one nearest it and lo the rest: about 106 bits.
struct Pair {
    double hi;
    double lo;
};

// a + b exactly, for |a| at least |b| (or a zero).
constexpr Pair FastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// a + b exactly, whatever their sizes.
constexpr Pair TwoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// a as two halves of at most 26 bits each, whose products are exact; |a| well below 2^996.
constexpr Pair Split(double a) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double scaled = kSplitter * a;
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

// a * b exactly, from the halves' products (no fused multiply-add needed).
constexpr Pair TwoProduct(double a, double b) {
    const double product = a * b;
    const Pair x = Split(a);
    const Pair y = Split(b);
    const double rest = (((x.hi * y.hi - product) + x.hi * y.lo) + x.lo * y.hi) + x.lo * y.lo;
    return {product, rest};
}

constexpr Pair Negate(Pair a) {
    return {-a.hi, -a.lo};
}

constexpr Pair Add(Pair a, Pair b) {
    const Pair high = TwoSum(a.hi, b.hi);
    const Pair low = TwoSum(a.lo, b.lo);
    const Pair first = FastTwoSum(high.hi, high.lo + low.hi);
    return FastTwoSum(first.hi, first.lo + low.lo);
}

constexpr Pair Multiply(Pair a, Pair b) {
    const Pair product = TwoProduct(a.hi, b.hi);
    return FastTwoSum(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a / d for a double d that is not zero.
constexpr Pair Divide(Pair a, double d) {
    const double first = a.hi / d;
    const Pair back = TwoProduct(first, d);
    const double rest = (((a.hi - back.hi) - back.lo) + a.lo) / d;
    return FastTwoSum(first, rest);
}

// a / b for a pair b that is not zero: the quotient of the high parts, then the quotient of
// what a still exceeds it by (a - first b, worked out in pairs, where it cancels to a small
// remainder) as the correction.
constexpr Pair Divide(Pair a, Pair b) {
    const double first = a.hi / b.hi;
    const Pair rest = Add(a, Negate(Multiply(b, {first, 0.0})));
    return FastTwoSum(first, rest.hi / b.hi);
}

// The sum of coefficients[k] z^k by Horner's rule: the terms from pairTerms on, too small to
// reach a pair's low part, in plain doubles, the rest in pairs.
template <std::size_t N>
constexpr Pair PowerSeries(const std::array<Pair, N>& coefficients, std::size_t pairTerms, Pair z) {
    double tail = coefficients[N - 1].hi;
    for (std::size_t k = N - 1; k-- > pairTerms;) tail = tail * z.hi + coefficients[k].hi;
    Pair sum{tail, 0.0};
    for (std::size_t k = pairTerms; k-- > 0;) sum = Add(Multiply(sum, z), coefficients[k]);
    return sum;
}

}  // namespace tallyline::doubledouble
