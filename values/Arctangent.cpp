#include "values/Arctangent.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "values/DoubleDouble.h"

namespace tallyline {

namespace {

using namespace doubledouble;  // the pair arithmetic throughout this file

// pi/2 as a double-double: the double nearest it and the double nearest the rest.
constexpr Pair kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// Below this, atan x = x - x^3/3 + ... rounds to x: x^2/3 is below a quarter of the spacing
// of the doubles just under x, even where x is a power of 2.
constexpr double kTiny = 0x1p-28;
// Above this, atan x = pi/2 - 1/x + ... rounds to the double nearest pi/2, which lies below it
// by about a quarter of its spacing: 1/x moves it by less than a hundredth more. Also keeps
// 1/x and the products of the halving steps far from the ends of the doubles' range.
constexpr double kHuge = 0x1p+60;

// The argument of the series after halving: the series' terms then fall below 2^-106 of the
// first after kSeriesTerms (t^2 is at most 1/100), and from kPairTerms on they are below
// 2^-56 of it, so that plain doubles carry them well enough.
constexpr double kSeriesBound = 0.1;
constexpr std::size_t kSeriesTerms = 16;
constexpr std::size_t kPairTerms = 9;

// (-1)^k / (2k + 1) as pairs, worked out by the compiler with the pair operations.
constexpr std::array<Pair, kSeriesTerms> kSeries = [] {
    std::array<Pair, kSeriesTerms> series{};
    for (std::size_t k = 0; k < kSeriesTerms; ++k) {
        const Pair inverse = Divide({1.0, 0.0}, static_cast<double>(2 * k + 1));
        series[k] = k % 2 == 0 ? inverse : Negate(inverse);
    }
    return series;
}();

// The square root of a pair v > 0: the root of v.hi, corrected once by (v - s^2) / (2s).
Pair SquareRoot(Pair v) {
    const double s = std::sqrt(v.hi);
    const Pair rest = Add(v, Negate(TwoProduct(s, s)));
    return FastTwoSum(s, rest.hi / (2.0 * s));
}

// atan t for a pair t with kTiny / 2 < t <= 1 (within rounding), to about 2^-102 relative.
Pair AtanPair(Pair t) {
    // Each step halves the angle: tan(a/2) = tan a / (1 + sqrt(1 + tan^2 a)). From 1 it takes
    // three to come below kSeriesBound.
    double scale = 1.0;
    while (t.hi > kSeriesBound) {
        const Pair root = SquareRoot(Add({1.0, 0.0}, Multiply(t, t)));
        t = Divide(t, Add({1.0, 0.0}, root));
        scale *= 2.0;
    }
    // The series t (1 - z/3 + z^2/5 - ...) in z = t^2, by Horner's rule: the small terms in
    // doubles, the rest in pairs.
    const Pair angle = Multiply(t, PowerSeries(kSeries, kPairTerms, Multiply(t, t)));
    return {scale * angle.hi, scale * angle.lo};  // exact: a power of 2
}

}  // namespace

double RoundedAtan(double x) {
    if (std::isnan(x)) return x;
    const double magnitude = std::fabs(x);
    if (magnitude < kTiny) return x;
    double result = kHalfPi.hi;
    if (magnitude <= 1.0) {
        const Pair angle = AtanPair({magnitude, 0.0});
        result = angle.hi + angle.lo;
    } else if (magnitude <= kHuge) {
        // pi/2 - atan(1/x), 1/x as a pair.
        const Pair angle = Add(kHalfPi, Negate(AtanPair(Divide({1.0, 0.0}, magnitude))));
        result = angle.hi + angle.lo;
    }
    return std::signbit(x) ? -result : result;
}

}  // namespace tallyline
