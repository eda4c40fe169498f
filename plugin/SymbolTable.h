#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "values/Text.h"

namespace tallyline::math {

// The calculator's 20 break symbols. The indexes are fixed: the function branch of the
// Finalize handler and the operator passes of the evaluator refer to the entries by them.
enum Symbol : std::int32_t {
    kPlus = 0,
    kMinus = 1,
    kTimes = 2,
    kDivide = 3,
    kPower = 4,
    kAnd = 5,
    kOr = 6,
    kMod = 7,
    kXor = 8,
    kSqr = 9,
    kTan = 10,
    kAtn = 11,
    kSin = 12,
    kCos = 13,
    kExp = 14,
    kLog = 15,
    kAbs = 16,
    kSgn = 17,
    kEqv = 18,
    kImp = 19,
};

inline constexpr std::array<std::string_view, 20> SymbolTable = {
    "+",   "-",   "*",   "/",   "^",   "AND", "OR",  "MOD", "XOR", "SQR",
    "TAN", "ATN", "SIN", "COS", "EXP", "LOG", "ABS", "SGN", "EQV", "IMP",
};

namespace detail {

// A text of up to three bytes, case folded, packed with its length into one number.
constexpr std::uint32_t Key(std::string_view text) {
    std::uint32_t key = static_cast<std::uint32_t>(text.size());
    for (const char c : text) key = key << 8 | FoldCase(static_cast<unsigned char>(c));
    return key;
}

inline constexpr std::array<std::uint32_t, SymbolTable.size()> kKeys = [] {
    std::array<std::uint32_t, SymbolTable.size()> keys{};
    for (std::size_t k = 0; k < SymbolTable.size(); ++k) keys[k] = Key(SymbolTable[k]);
    return keys;
}();

// The symbols by a multiplicative hash of their keys into 64 slots, without collisions
// (a collision stops the build); an empty slot holds -1.
inline constexpr std::uint32_t kMultiplier = 0xDBD697EDu;
constexpr std::uint32_t Slot(std::uint32_t key) {
    return (key * kMultiplier) >> 26;
}

inline constexpr std::array<std::int8_t, 64> kHashSlots = [] {
    std::array<std::int8_t, 64> slots{};
    for (auto& slot : slots) slot = -1;
    for (std::size_t k = 0; k < SymbolTable.size(); ++k) {
        auto& slot = slots[Slot(kKeys[k])];
        if (slot != -1) throw "two symbols share a slot: choose another multiplier";
        slot = static_cast<std::int8_t>(k);
    }
    return slots;
}();

}  // namespace detail

// The index of the entry that equals text without regard to letter case, or -1.
inline std::int32_t SymbolIndexOf(std::string_view text) {
    if (text.empty() || text.size() > 3) return -1;
    const std::uint32_t key = detail::Key(text);
    const std::int32_t index = detail::kHashSlots[detail::Slot(key)];
    if (index < 0 || detail::kKeys[static_cast<std::size_t>(index)] != key) return -1;
    return index;
}

}  // namespace tallyline::math
