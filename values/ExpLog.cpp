#include "values/ExpLog.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "values/DoubleDouble.h"

namespace tallyline {

namespace {

using namespace doubledouble;  // the pair arithmetic throughout this file

// ln 2 in three parts that sum to it within 2^-150: the first with only 42 significant bits,
// so that its product with any integer up to 2^11 (every binary exponent of a double, and
// more) is exact. Worked out with exact rational arithmetic.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Mid = 0x1.ef35793c7673p-45;
constexpr double kLn2Lo = 0x1.f97b57a079a19p-103;
constexpr double kInverseLn2 = 0x1.71547652b82fep+0;  // only to pick the multiple of ln 2
// The double nearest sqrt(1/2), where the logarithm's reduction moves to the next power of 2.
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;

// k * ln 2 for an integer k of at most 11 bits, to about 2^-106 relative.
constexpr Pair TimesLn2(double k) {
    const Pair middle = TwoProduct(k, kLn2Mid);
    return Add({k * kLn2Hi, 0.0}, FastTwoSum(middle.hi, middle.lo + k * kLn2Lo));
}

// The logarithm's series, ln m = 2 s (1 + z/3 + z^2/5 + ...) with s = (m - 1) / (m + 1) and
// z = s^2, takes m within sqrt 2 of 1 either way, where z is below 0.03: its terms fall
// below 2^-110 of the first after kLogTerms, and from kLogPairTerms on they are below 2^-56,
// so that plain doubles carry them well enough.
constexpr std::size_t kLogTerms = 21;
constexpr std::size_t kLogPairTerms = 11;
// The exponential's Taylor series for |r| up to ln 2 / 2: terms below 2^-110 after
// kExpTerms, below 2^-56 from kExpPairTerms on.
constexpr std::size_t kExpTerms = 25;
constexpr std::size_t kExpPairTerms = 14;

// 1, 1/3, 1/5, ... as pairs, worked out by the compiler with the operations above.
constexpr std::array<Pair, kLogTerms> kInverseOdd = [] {
    std::array<Pair, kLogTerms> inverse{};
    for (std::size_t j = 0; j < kLogTerms; ++j) {
        inverse[j] = Divide({1.0, 0.0}, static_cast<double>(2 * j + 1));
    }
    return inverse;
}();

// 1/0!, 1/1!, 1/2!, ... as pairs, each the one before divided by its index.
constexpr std::array<Pair, kExpTerms> kInverseFactorial = [] {
    std::array<Pair, kExpTerms> inverse{};
    inverse[0] = {1.0, 0.0};
    for (std::size_t j = 1; j < kExpTerms; ++j) {
        inverse[j] = Divide(inverse[j - 1], static_cast<double>(j));
    }
    return inverse;
}();

// ln x for a finite x > 0, to about 2^-104 relative: x = 2^k m with m between sqrt(1/2) and
// sqrt 2, then k ln 2 plus the series of ln m.
Pair LogPair(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);
    if (m < kSqrtHalf) {
        m *= 2.0;
        --exponent;
    }
    // s = (m - 1) / (m + 1): m - 1 is exact, m + 1 a pair; one correction step on the
    // quotient.
    const double numerator = m - 1.0;
    const Pair denominator = TwoSum(m, 1.0);
    const double first = numerator / denominator.hi;
    const Pair back = TwoProduct(first, denominator.hi);
    const double rest = ((numerator - back.hi) - back.lo) - first * denominator.lo;
    const Pair s = FastTwoSum(first, rest / denominator.hi);
    const Pair z = Multiply(s, s);

    const Pair series = PowerSeries(kInverseOdd, kLogPairTerms, z);
    const Pair logM = Multiply({2.0 * s.hi, 2.0 * s.lo}, series);
    return Add(TimesLn2(static_cast<double>(exponent)), logM);
}

// The nearest integer to hi + lo (ties to even), for 0 <= hi < 2^53 and |lo| at most half
// an ulp of hi.
double RoundToInteger(double hi, double lo) {
    double whole = std::floor(hi);
    double fraction = hi - whole;  // exact
    if (fraction == 0.0 && lo < 0.0) {
        whole -= 1.0;
        fraction = 1.0;
    }
    // fraction - 1/2 is exact where it is near 0, and the sum's sign is the exact sum's.
    const double aboveHalf = (fraction - 0.5) + lo;
    if (aboveHalf > 0.0 || (aboveHalf == 0.0 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return whole;
}

// 2^n * v for v between about 0.7 and 1.42, rounded once. A result below 2^-1021 is
// rounded at 2^-1074, the spacing of the doubles there (subnormal or not): v is first scaled
// exactly to units of 2^-1074 and rounded to an integer, since rounding v to a double first and
// the scaled value again would round twice.
double ScaleRounded(Pair v, int n) {
    if (n > -1022) {
        return std::ldexp(v.hi + v.lo, n);
    }
    const int toUnits = n + 1074;
    const double units = RoundToInteger(std::ldexp(v.hi, toUnits), std::ldexp(v.lo, toUnits));
    return std::ldexp(units, -1074);
}

// e^t for a pair t: t = n ln 2 + r with |r| at most about ln 2 / 2, the reduction exact to
// about 2^-110 (ln 2 in three parts), then the Taylor series of e^r and the scaling by 2^n.
double ExpOfPair(Pair t) {
    if (t.hi > 710.0) {
        return std::numeric_limits<double>::infinity();
    }
    if (t.hi < -746.0) {
        return 0.0;
    }
    const double n = std::floor(t.hi * kInverseLn2 + 0.5);
    Pair r = TwoSum(t.hi, -n * kLn2Hi);
    r = Add(r, {t.lo, 0.0});
    r = Add(r, TwoProduct(-n, kLn2Mid));
    r = Add(r, {-n * kLn2Lo, 0.0});

    return ScaleRounded(PowerSeries(kInverseFactorial, kExpPairTerms, r), static_cast<int>(n));
}

// v * 2^e rounded once to the nearest double (ties to even), subnormal or not, for v > 0.
double ScaleInteger(std::uint64_t v, std::int64_t e) {
    // The exponent of v's leading bit.
    const std::int64_t top = e + static_cast<std::int64_t>(std::bit_width(v)) - 1;
    if (top > 1023) {
        return std::numeric_limits<double>::infinity();
    }
    if (top < -1075) {
        return 0.0;
    }
    const std::int64_t shift = -1074 - e;  // how many of v's bits lie below 2^-1074
    if (top >= -1022 || shift <= 0) {
        // The conversion rounds once to 53 bits (exact when v has no more); the scaling is
        // exact.
        return std::ldexp(static_cast<double>(v), static_cast<int>(e));
    }
    // At most 64, since top is at least -1075.
    const auto bits = static_cast<unsigned>(shift);
    std::uint64_t kept = bits >= 64 ? 0 : v >> bits;
    const std::uint64_t dropped = bits >= 64 ? v : v & ((std::uint64_t{1} << bits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (bits - 1);
    if (dropped > half || (dropped == half && (kept & 1) != 0)) {
        ++kept;
    }
    return std::ldexp(static_cast<double>(kept), -1074);
}

// x^y when it is a dyadic rational with a significand of at most 64 bits, rounded once from
// the exact value; nothing otherwise. x = M 2^k with M odd: a power of two has the exact power
// 2^(k y) when k y is an integer; otherwise the power is exact only when y = P / 2^j with M a
// (2^j)-th power w^(2^j) of an integer w and k P divisible by 2^j, and then x^y = w^P
// 2^(k P / 2^j), which for an odd w above 1 fits 64 bits only for P up to 40 and j up to 5.
// These are what users type (2^10, 10^22, 9^0.5), and the only powers that can fall exactly
// halfway between two doubles (3^34), where an approximation cannot tell which way to round.
std::optional<double> ExactPower(double x, double y) {
    int binaryExponent = 0;
    const double fraction = std::frexp(x, &binaryExponent);
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int zeros = std::countr_zero(significand);
    significand >>= zeros;
    const std::int64_t exponent = std::int64_t{binaryExponent} - 53 + zeros;

    if (significand == 1) {
        const double power = static_cast<double>(exponent) * y;
        if (TwoProduct(static_cast<double>(exponent), y).lo != 0.0 || std::floor(power) != power) {
            return std::nullopt;
        }
        if (power > 2000.0) {
            return std::numeric_limits<double>::infinity();
        }
        if (power < -2000.0) {
            return 0.0;
        }
        return ScaleInteger(1, static_cast<std::int64_t>(power));
    }
    if (!(y > 0.0 && y <= 64.0)) {
        return std::nullopt;
    }
    double scaled = y;
    int roots = 0;
    while (std::floor(scaled) != scaled) {
        if (roots == 5) {
            return std::nullopt;
        }
        scaled *= 2.0;
        ++roots;
    }
    if (scaled > 64.0) {
        return std::nullopt;
    }
    const auto numerator = static_cast<std::int64_t>(scaled);
    const std::int64_t scaledExponent = exponent * numerator;
    const std::int64_t denominator = std::int64_t{1} << roots;
    if (scaledExponent % denominator != 0) {
        return std::nullopt;
    }
    std::uint64_t base = significand;
    for (int i = 0; i < roots; ++i) {
        // base is below 2^53, so its square root is exact when base is a square.
        const auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(base)));
        if (root * root != base) {
            return std::nullopt;
        }
        base = root;
    }
    std::uint64_t power = 1;
    for (std::int64_t i = 0; i < numerator; ++i) {
        if (power > std::numeric_limits<std::uint64_t>::max() / base) {
            return std::nullopt;
        }
        power *= base;
    }
    return ScaleInteger(power, scaledExponent / denominator);
}

// x^y for a finite x > 0 and a finite y other than 0 and 1.
double PositivePow(double x, double y) {
    // Exact operations where the exponent allows: correctly rounded by definition.
    if (x == 1.0) {
        return 1.0;
    }
    if (y == 2.0) {
        return x * x;
    }
    if (y == -1.0) {
        return 1.0 / x;
    }
    if (y == 0.5) {
        return std::sqrt(x);
    }
    if (const std::optional<double> exact = ExactPower(x, y)) {
        return *exact;
    }
    const Pair logX = LogPair(x);
    const double estimate = y * logX.hi;
    if (estimate > 710.0) {
        return std::numeric_limits<double>::infinity();
    }
    if (estimate < -746.0) {
        return 0.0;
    }
    // Here |y| is below 2^63 (ln x is at least 2^-54 away from 0), so it splits safely.
    const Pair product = TwoProduct(y, logX.hi);
    return ExpOfPair(FastTwoSum(product.hi, product.lo + y * logX.lo));
}

}  // namespace

double RoundedExp(double x) {
    if (!std::isfinite(x)) {
        return std::exp(x);
    }
    return ExpOfPair({x, 0.0});
}

double RoundedLog(double x) {
    if (!std::isfinite(x) || !(x > 0.0)) {
        return std::log(x);
    }
    const Pair logX = LogPair(x);
    return logX.hi + logX.lo;
}

double RoundedPow(double base, double exponent) {
    if (exponent == 0.0 || base == 1.0) {
        return 1.0;
    }
    if (!std::isfinite(base) || !std::isfinite(exponent) || base == 0.0) {
        return std::pow(base, exponent);
    }
    if (exponent == 1.0) {
        return base;
    }
    if (base < 0.0) {
        if (std::floor(exponent) != exponent) {
            return std::pow(base, exponent);  // not a real number
        }
        const bool odd = std::fabs(exponent) < 0x1p53 && std::fmod(exponent, 2.0) != 0.0;
        const double magnitude = PositivePow(-base, exponent);
        return odd ? -magnitude : magnitude;
    }
    return PositivePow(base, exponent);
}

}  // namespace tallyline
