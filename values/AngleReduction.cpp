#include "values/AngleReduction.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "values/DoubleDouble.h"

namespace tallyline {

namespace {

// The binary digits of 2/pi after the point, 32 to a word, most significant first: bit i of
// 2/pi (weight 2^-i, i from 1) is bit 31 - (i - 1) % 32 of word (i - 1) / 32. Worked out with
// integer arithmetic from two different arctangent formulas for pi, which agree on every
// digit.
constexpr std::array<std::uint32_t, 39> kTwoOverPi = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20,
};

// pi/2 as a double-double: the double nearest it and the double nearest the rest.
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
// The double nearest pi/4, which lies below it: anything up to it needs no reduction.
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// How many digits of 2/pi multiply the significand: enough that the remainder keeps over
// 130 correct bits after its leading one, however close x comes to a multiple of pi/2.
constexpr std::size_t kWindowWords = 8;
constexpr int kWindowBits = 32 * static_cast<int>(kWindowWords);
// The product of the 53-bit significand and the window, in 32-bit words, least significant
// first.
constexpr std::size_t kProductWords = kWindowWords + 2;
using Product = std::array<std::uint32_t, kProductWords>;

// The window of the largest double, whose significand's exponent is 1023 - 52, ends at digit
// 1023 - 52 - 1 + kWindowBits - 1 of 2/pi.
static_assert(32 * kTwoOverPi.size() >= std::size_t{1023 - 52 - 1 + kWindowBits - 1},
              "2/pi has too few digits for the largest exponent");

// Digits 'first' to 'first' + 31 of 2/pi as a word, zeros past the table.
std::uint32_t TwoOverPiWord(int first) {
    const auto bit = static_cast<std::size_t>(first - 1);
    const std::size_t word = bit / 32;
    const std::size_t shift = bit % 32;
    const auto at = [](std::size_t index) -> std::uint64_t {
        return index < kTwoOverPi.size() ? kTwoOverPi[index] : 0;
    };
    const std::uint64_t pair = (at(word) << 32) | at(word + 1);
    return static_cast<std::uint32_t>(pair >> (32 - shift));
}

// Bits 'low' to 'low' + 63 of the product as one word; 'low' is at least 0.
std::uint64_t ProductBits(const Product& product, int low) {
    const auto at = [&](std::size_t index) -> std::uint64_t {
        return index < kProductWords ? product[index] : 0;
    };
    std::uint64_t bits = 0;
    for (std::size_t bit = 0; bit < 64; bit += 32) {
        const std::size_t word = (static_cast<std::size_t>(low) + bit) / 32;
        const std::size_t shift = (static_cast<std::size_t>(low) + bit) % 32;
        const std::uint64_t pair = (at(word + 1) << 32) | at(word);
        bits |= ((pair >> shift) & 0xFFFFFFFF) << bit;
    }
    return bits;
}

using namespace doubledouble;  // the pair arithmetic throughout this file

// The reduction of a positive x above pi/4.
ReducedAngle ReducePositive(double x) {
    // x = significand * 2^exponent with a 53-bit integer significand.
    int binaryExponent = 0;
    const double fraction = std::frexp(x, &binaryExponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int exponent = binaryExponent - 53;

    // Digit i of 2/pi adds significand * 2^(exponent - i) to x * 2/pi: a multiple of 4, which
    // changes no quadrant, for every i up to exponent - 2. The window starts after those.
    const int first = exponent - 1 > 1 ? exponent - 1 : 1;
    std::array<std::uint32_t, kWindowWords> window{};
    for (std::size_t word = 0; word < kWindowWords; ++word) {
        window[kWindowWords - 1 - word] = TwoOverPiWord(first + 32 * static_cast<int>(word));
    }

    // The product significand * window, exactly.
    Product product{};
    const std::array<std::uint64_t, 2> halves = {significand & 0xFFFFFFFF, significand >> 32};
    for (std::size_t i = 0; i < halves.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < kWindowWords; ++j) {
            const std::uint64_t sum = halves[i] * window[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        product[i + kWindowWords] = static_cast<std::uint32_t>(carry);
    }

    // x * 2/pi = product * 2^-point, up to multiples of 4 and digits past the window; point is
    // at least kWindowBits - 2 and at most kWindowBits + 53.
    const int point = first + kWindowBits - 1 - exponent;
    int quadrant = static_cast<int>(ProductBits(product, point) & 3);
    // The 192 bits after the point, most significant word first.
    std::array<std::uint64_t, 3> rest = {ProductBits(product, point - 64),
                                         ProductBits(product, point - 128),
                                         ProductBits(product, point - 192)};
    // Round to the nearest quadrant: a fraction of a half or more counts from the next one, as
    // the fraction minus 1.
    bool negative = false;
    if (rest[0] >> 63 != 0) {
        ++quadrant;
        negative = true;
        std::uint64_t borrow = 1;
        for (auto word = rest.rbegin(); word != rest.rend(); ++word) {
            *word = ~*word + borrow;
            borrow = borrow != 0 && *word == 0 ? 1 : 0;
        }
    }

    // Move the leading one to the top, then take the fraction's first 53 bits and the 64 after.
    int scale = -192;
    for (int step = 0; step < 3 && rest[0] == 0; ++step) {
        rest = {rest[1], rest[2], 0};
        scale -= 64;
    }
    if (rest[0] == 0) return {quadrant & 3, 0.0, 0.0};
    const int lead = std::countl_zero(rest[0]);
    if (lead != 0) {
        rest[0] = (rest[0] << lead) | (rest[1] >> (64 - lead));
        rest[1] = (rest[1] << lead) | (rest[2] >> (64 - lead));
    }
    scale -= lead;
    const double high = std::ldexp(static_cast<double>(rest[0] >> 11), scale + 139);
    const double low =
        std::ldexp(static_cast<double>(((rest[0] & 0x7FF) << 53) | (rest[1] >> 11)), scale + 75);

    // The reduced angle: the fraction times pi/2, both as double-doubles.
    const Pair scaled = TwoProduct(high, kHalfPiHi);
    const double tail = scaled.lo + (high * kHalfPiLo + low * kHalfPiHi);
    const double hi = scaled.hi + tail;
    const double lo = tail - (hi - scaled.hi);
    return negative ? ReducedAngle{quadrant & 3, -hi, -lo} : ReducedAngle{quadrant & 3, hi, lo};
}

// The Taylor series of sin r / r and cos r in z = r^2 for |r| up to pi/4: c[k] multiplies
// z^k. The first term left out, the one of z^14, stays below 2^-106 of either result; from
// kPairTerms on the terms are below 2^-56 of the result, so that plain doubles carry them
// well enough.
constexpr std::size_t kSeriesTerms = 14;
constexpr std::size_t kPairTerms = 9;
using Series = std::array<Pair, kSeriesTerms>;

// (-1)^k / (2k + offset)! as pairs, worked out by the compiler with the pair operations: each
// factorial's inverse is the one before divided by its index.
constexpr Series AlternatingInverseFactorials(std::size_t offset) {
    Series series{};
    Pair inverse{1.0, 0.0};  // 1/n!
    std::size_t n = 0;
    for (std::size_t k = 0; k < kSeriesTerms; ++k) {
        while (n < 2 * k + offset) {
            ++n;
            inverse = Divide(inverse, static_cast<double>(n));
        }
        series[k] = k % 2 == 0 ? inverse : Negate(inverse);
    }
    return series;
}
constexpr Series kSineSeries = AlternatingInverseFactorials(1);
constexpr Series kCosineSeries = AlternatingInverseFactorials(0);

// Below this a reduced angle r is an x that needed no reduction, with a lo of 0 (no double
// comes within 2^-62 of a nonzero multiple of pi/2), and sin r and tan r round to r, cos r to
// 1; the series would go through products that underflow, and would lose the sign of a zero.
constexpr double kTinyAngle = 0x1p-200;

// sin(hi + lo) and cos(hi + lo) for a reduced angle of at least kTinyAngle, to about 2^-104
// relative: the series on the pair, not yet rounded.
Pair SinPair(double hi, double lo) {
    const Pair r{hi, lo};
    return Multiply(r, PowerSeries(kSineSeries, kPairTerms, Multiply(r, r)));
}
Pair CosPair(double hi, double lo) {
    const Pair r{hi, lo};
    return PowerSeries(kCosineSeries, kPairTerms, Multiply(r, r));
}

// The pair rounded once to the nearest double: hi already is, as Add and Multiply leave it.
double Rounded(Pair value) {
    return value.hi + value.lo;
}

// sin and cos of a reduced angle, rounded once.
double SinOf(double hi, double lo) {
    return std::fabs(hi) < kTinyAngle ? hi : Rounded(SinPair(hi, lo));
}
double CosOf(double hi, double lo) {
    return std::fabs(hi) < kTinyAngle ? 1.0 : Rounded(CosPair(hi, lo));
}

// sin(x) of the reduced angle a, x lying in quadrant `quadrant` (taken mod 4); the cosine is
// the sine a quadrant on, as cos(x) = sin(x + pi/2).
double SinInQuadrant(const ReducedAngle& a, int quadrant) {
    switch (quadrant & 3) {
        case 0:
            return SinOf(a.hi, a.lo);
        case 1:
            return CosOf(a.hi, a.lo);
        case 2:
            return -SinOf(a.hi, a.lo);
        default:
            return -CosOf(a.hi, a.lo);
    }
}

}  // namespace

ReducedAngle ReduceAngle(double x) {
    if (!(std::fabs(x) > kQuarterPi)) return {0, x, 0.0};
    if (x > 0.0) return ReducePositive(x);
    // -x = -(4n + q) pi/2 - r: quadrant -q, angle -r.
    const ReducedAngle positive = ReducePositive(-x);
    return {(4 - positive.quadrant) & 3, -positive.hi, -positive.lo};
}

double ReducedSin(double x) {
    const ReducedAngle a = ReduceAngle(x);
    return SinInQuadrant(a, a.quadrant);
}

double ReducedCos(double x) {
    const ReducedAngle a = ReduceAngle(x);
    return SinInQuadrant(a, a.quadrant + 1);
}

double ReducedTan(double x) {
    const ReducedAngle a = ReduceAngle(x);
    const bool odd = a.quadrant % 2 != 0;
    if (std::fabs(a.hi) < kTinyAngle) {
        // tan r = r, and -cot r = -1/r; an r of 0 only ever comes unreduced.
        return odd ? -1.0 / a.hi : a.hi;
    }
    // sin/cos in the even quadrants, -cos/sin in the odd ones, rounded once.
    const Pair sine = SinPair(a.hi, a.lo);
    const Pair cosine = CosPair(a.hi, a.lo);
    return odd ? -Rounded(Divide(cosine, sine)) : Rounded(Divide(sine, cosine));
}

}  // namespace tallyline
