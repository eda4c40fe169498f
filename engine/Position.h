#pragma once

#include <cstdint>
#include <limits>

namespace tallyline {

// The resolver's positions and counts are 32-bit signed, as its interface is. It scans by
// byte offsets, which cannot overflow, and counts characters only for the count it hands out
// (SymbolReaded), through Advance, which refuses a step past the largest value instead of
// overflowing; the resolution then fails. So a text of 2^31 - 1 characters resolves as long
// as its count stays within 2^31 - 1, and fails where the scan would need position 2^31
// (after a symbol that ends the text, for instance).
struct PositionOverflow {};

// position + step, for a position and a step of at least 0; throws PositionOverflow when the
// sum does not fit in 32 bits.
constexpr std::int32_t Advance(std::int32_t position, std::int32_t step) {
    if (step > std::numeric_limits<std::int32_t>::max() - position) throw PositionOverflow();
    return position + step;
}

}  // namespace tallyline
