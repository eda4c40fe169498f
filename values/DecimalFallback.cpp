#include "values/DecimalFallback.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tallyline {

namespace {

// A Double has at most 767 significant decimal digits, a point halfway between two of them at
// most 768; so the first 768 digits, and whether any nonzero digit follows them, decide the
// rounding. Kept: 800, then one "1" standing for every nonzero digit after.
constexpr std::size_t kKeptDigits = 800;

// The widest number of the reading is the remainder of the division below: one bit wider than
// the wider of the kept digits with their sticky digit (below 10^801, and log2(10) < 3.322) and
// the divisor 5^1124 (2610 bits), so at most 2662 bits.
constexpr std::size_t kLimbs = ((kKeptDigits + 1) * 3322 / 1000 + 2 + 31) / 32;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A natural number in 32-bit limbs on the stack, least significant first, no leading zero limb.
class Natural {
public:
    explicit Natural(std::uint32_t value) {
        if (value != 0) Push(value);
    }

    bool IsZero() const { return size_ == 0; }

    std::size_t BitLength() const {
        return size_ == 0
                   ? 0
                   : (size_ - 1) * 32 + static_cast<std::size_t>(std::bit_width(limbs_[size_ - 1]));
    }

    // this = this * factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::size_t k = 0; k < size_; ++k) {
            carry += std::uint64_t{limbs_[k]} * factor;  // at most 2^64 - 2^32: no overflow
            limbs_[k] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) Push(static_cast<std::uint32_t>(carry));
    }

    void MultiplyByPowerOfFive(std::size_t power) {
        constexpr std::uint32_t kFiveToThe13 = 1'220'703'125;  // the largest power of 5 in a limb
        for (; power >= 13; power -= 13) MultiplyAdd(kFiveToThe13, 0);
        std::uint32_t rest = 1;
        for (; power > 0; --power) rest *= 5;
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(std::size_t bits) {
        if (size_ == 0) return;
        const std::size_t words = bits / 32;
        const unsigned rest = bits % 32;
        const std::uint32_t top = rest == 0 ? 0 : limbs_[size_ - 1] >> (32 - rest);
        const std::size_t size = size_ + words + (top != 0 ? 1 : 0);
        assert(size <= kLimbs && "the bound on the widest number is wrong");
        if (top != 0) limbs_[size_ + words] = top;
        // From the top down, so that each limb is read before the shift overwrites it.
        for (std::size_t k = size_; k-- > 0;) {
            const std::uint32_t low = rest == 0 || k == 0 ? 0 : limbs_[k - 1] >> (32 - rest);
            limbs_[k + words] = (limbs_[k] << rest) | low;
        }
        std::fill_n(limbs_.begin(), words, 0);
        size_ = size;
    }

    bool AtLeast(const Natural& other) const {
        if (size_ != other.size_) return size_ > other.size_;
        for (std::size_t k = size_; k-- > 0;) {
            if (limbs_[k] != other.limbs_[k]) return limbs_[k] > other.limbs_[k];
        }
        return true;
    }

    // this = this - other, where this is at least other.
    void Subtract(const Natural& other) {
        std::uint32_t borrow = 0;
        for (std::size_t k = 0; k < size_; ++k) {
            const std::uint64_t taken =
                std::uint64_t{k < other.size_ ? other.limbs_[k] : 0} + borrow;
            borrow = limbs_[k] < taken ? 1 : 0;
            limbs_[k] = static_cast<std::uint32_t>(limbs_[k] - taken);  // modulo 2^32
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    }

private:
    void Push(std::uint32_t limb) {
        assert(size_ < kLimbs && "the bound on the widest number is wrong");
        limbs_[size_++] = limb;
    }

    std::array<std::uint32_t, kLimbs> limbs_{};
    std::size_t size_ = 0;
};

// The Double nearest to (q + f) * 2^exponent, ties to even, where q is in [2^56, 2^58) and
// 0 <= f < 1, with f > 0 exactly when sticky. Rounding drops at least 4 bits of q, so q's last
// dropped bits and the sticky bit tell below, at and above half apart.
double Round(std::uint64_t q, int exponent, bool sticky) {
    const int leading = static_cast<int>(std::bit_width(q)) - 1 + exponent;
    // The weight of the result's last bit: 53 significant bits, or the subnormals' fixed step.
    const int last = std::max(leading - 52, -1074);
    if (last > 971) return std::numeric_limits<double>::infinity();  // 2^1024 or more
    const int drop = last - exponent;
    if (drop > 58) return 0.0;  // the whole value is below half of 2^-1074
    const std::uint64_t kept = q >> drop;
    const std::uint64_t rest = q & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    // (last + 1074) * 2^52 plus the significand: a normal one's leading bit 2^52 completes the
    // exponent field to last + 1075, a subnormal one has none and leaves the field 0. One that
    // rounding carries to 2^53 adds one more: the next binade, the smallest normal from the
    // largest subnormal, or infinity from the largest Double.
    const auto field = static_cast<std::uint64_t>(last + 1074);
    return std::bit_cast<double>((field << 52) + kept + (up ? 1 : 0));
}

}  // namespace

// The value is D * 10^E, D the kept digits as an integer: D * 5^E * 2^E for E >= 0, D / 5^-E * 2^E
// for E < 0. Long division reads the quotient of the two integers to 58 bits, its remainder tells
// whether anything follows them, and Round makes the Double of that.
double ReadDecimal(std::string_view text) {
    std::array<char, kKeptDigits + 1> digits{};
    std::size_t kept = 0;
    bool droppedNonZero = false;
    long long pointShift = 0;  // how far the kept digits' end lies from the decimal point
    bool significant = false;
    bool afterPoint = false;
    std::size_t at = 0;
    for (; at < text.size() && (IsDigit(text[at]) || text[at] == '.'); ++at) {
        const char c = text[at];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c != '0') significant = true;
        if (!significant) {  // a leading zero
            if (afterPoint) --pointShift;
            continue;
        }
        if (kept < kKeptDigits) {
            digits[kept++] = c;
            if (afterPoint) --pointShift;
        } else {
            if (c != '0') droppedNonZero = true;
            if (!afterPoint) ++pointShift;
        }
    }
    if (!significant) return 0.0;
    if (droppedNonZero) {
        digits[kept++] = '1';
        --pointShift;
    }
    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            // Past 10^9 only the order of magnitude matters: far beyond any Double.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[at] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // D has `kept` digits, its first nonzero: 10^(kept - 1 + E) <= value < 10^(kept + E).
    const long long decimalExponent = exponent + pointShift;
    const auto count = static_cast<long long>(kept);
    if (count - 1 + decimalExponent >= 309) return std::numeric_limits<double>::infinity();
    if (count + decimalExponent <= -324) return 0.0;  // below 10^-324, half of 2^-1074
    // Now -1125 < E < 309: 5^-E has at most 2610 bits.
    const int power = static_cast<int>(decimalExponent);

    Natural numerator(0);
    for (std::size_t k = 0; k < kept;) {
        // Nine digits at a time: 10^9 fits a limb.
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (; k < kept && scale < 1'000'000'000; ++k, scale *= 10) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[k] - '0');
        }
        numerator.MultiplyAdd(scale, chunk);
    }
    Natural denominator(1);
    if (power >= 0) {
        numerator.MultiplyByPowerOfFive(static_cast<std::size_t>(power));
    } else {
        denominator.MultiplyByPowerOfFive(static_cast<std::size_t>(-power));
    }
    // Both of one bit length, so that numerator / denominator lies in (1/2, 2).
    const std::size_t numeratorBits = numerator.BitLength();
    const std::size_t denominatorBits = denominator.BitLength();
    numerator.ShiftLeft(denominatorBits - std::min(numeratorBits, denominatorBits));
    denominator.ShiftLeft(numeratorBits - std::min(numeratorBits, denominatorBits));
    const int alignment = static_cast<int>(numeratorBits) - static_cast<int>(denominatorBits);
    // q = floor(numerator * 2^57 / denominator), in [2^56, 2^58), one bit a step.
    std::uint64_t q = 0;
    for (int step = 0; step < 58; ++step) {
        q <<= 1;
        if (numerator.AtLeast(denominator)) {
            numerator.Subtract(denominator);
            q |= 1;
        }
        numerator.ShiftLeft(1);
    }
    return Round(q, power + alignment - 57, !numerator.IsZero());
}

}  // namespace tallyline
