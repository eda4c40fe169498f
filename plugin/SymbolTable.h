#pragma once

#include <tallyline/values/Value.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "values/Operations.h"
#include "values/Text.h"

namespace tallyline::math {

// The calculator's 20 break symbols, by their index in the list that the engine is given.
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

// What a symbol does in an expression.
enum class Role : std::uint8_t {
    Sign,      // + and -: belongs to the operand after it
    Power,     // ^, pass 2
    Product,   // * and /, pass 3
    Word,      // AND OR MOD XOR EQV IMP, pass 5, on Int32s
    Function,  // a name in front of a bracket, applied in the Finalize handler
};

struct SymbolEntry {
    std::string_view text;
    Role role;
    Value (*word)(const Value&, const Value&) = nullptr;  // a word operator's operation
    double (*function)(double) = nullptr;  // a function's, except ABS, taken in FinalizeLevel
    bool (*defined)(double) = nullptr;     // where a function is defined, if not everywhere
};

// The 20 symbols, in the order of the enumeration above.
inline constexpr std::array<SymbolEntry, 20> kSymbols = {{
    {"+", Role::Sign},
    {"-", Role::Sign},
    {"*", Role::Product},
    {"/", Role::Product},
    {"^", Role::Power},
    {"AND", Role::Word, And},
    {"OR", Role::Word, Or},
    {"MOD", Role::Word, Mod},
    {"XOR", Role::Word, Xor},
    {"SQR", Role::Function, nullptr, Sqr, SqrDefined},
    {"TAN", Role::Function, nullptr, Tan},
    {"ATN", Role::Function, nullptr, Atn},
    {"SIN", Role::Function, nullptr, Sin},
    {"COS", Role::Function, nullptr, Cos},
    {"EXP", Role::Function, nullptr, Exp},
    {"LOG", Role::Function, nullptr, Log, LogDefined},
    {"ABS", Role::Function},
    {"SGN", Role::Function, nullptr, Sgn},
    {"EQV", Role::Word, Eqv},
    {"IMP", Role::Word, Imp},
}};

// The calculator's node pair and its separators, as the plug-in hands them to its engine.
inline constexpr std::string_view kOpenBracket = "(";
inline constexpr std::string_view kCloseBracket = ")";
inline constexpr std::array<std::string_view, 3> kSeparators = {"\t", "\r\n", " "};

// The symbols' texts, as the plug-in hands them to its engine.
inline constexpr std::array<std::string_view, kSymbols.size()> SymbolTable = [] {
    std::array<std::string_view, kSymbols.size()> texts{};
    for (std::size_t k = 0; k < kSymbols.size(); ++k) texts[k] = kSymbols[k].text;
    return texts;
}();

// Gives an engine the calculator's lists: its separators, its symbols and its brackets.
template <typename Engine>
void GiveSymbols(Engine& engine) {
    engine.SetNonSymbols(std::vector<std::string>(kSeparators.begin(), kSeparators.end()));
    engine.SetBreakSymbols(std::vector<std::string>(SymbolTable.begin(), SymbolTable.end()));
    engine.SetNodeSymbols({std::string(kOpenBracket)}, {std::string(kCloseBracket)});
}

// The entry of a symbol's index.
constexpr const SymbolEntry& Entry(std::int32_t symbol) {
    return kSymbols[static_cast<std::size_t>(symbol)];
}

// The roles alone, a byte a symbol: read without the stride of the entries.
inline constexpr std::array<Role, kSymbols.size()> kRoles = [] {
    std::array<Role, kSymbols.size()> roles{};
    for (std::size_t k = 0; k < kSymbols.size(); ++k) roles[k] = kSymbols[k].role;
    return roles;
}();
constexpr Role RoleOf(std::int32_t symbol) {
    return kRoles[static_cast<std::size_t>(symbol)];
}

namespace detail {

// A text of up to three bytes, case folded, packed with its length into one number.
constexpr std::uint32_t Key(std::string_view text) {
    std::uint32_t key = static_cast<std::uint32_t>(text.size());
    for (const char c : text) key = key << 8 | FoldCase(static_cast<unsigned char>(c));
    return key;
}

// Key for a text of two or three bytes, with bit 5 set in every byte instead of a fold: the
// same as Key for letters, and a byte that is no letter never gives a letter, so it equals the
// key of a symbol of letters (every symbol of two or three bytes) exactly when Key does. No
// table to look up.
constexpr std::uint32_t LetterKey(std::string_view text) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]) | 0x20u; };
    // Written out for both sizes rather than a loop.
    if (text.size() == 2) return 2u << 16 | at(0) << 8 | at(1);
    return 3u << 24 | at(0) << 16 | at(1) << 8 | at(2);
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
        if (SymbolTable[k].size() > 1 && LetterKey(SymbolTable[k]) != kKeys[k]) {
            throw "a symbol of several bytes that is not all letters: LetterKey does not fit it";
        }
        slot = static_cast<std::int8_t>(k);
    }
    return slots;
}();

// The symbols of one byte by that byte (either case); -1 for every other byte.
inline constexpr std::array<std::int8_t, 256> kOneByte = [] {
    std::array<std::int8_t, 256> bytes{};
    for (auto& entry : bytes) entry = -1;
    for (std::size_t b = 0; b < bytes.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        for (std::size_t k = 0; k < SymbolTable.size(); ++k) {
            if (SymbolTable[k].size() == 1 &&
                FoldCase(static_cast<unsigned char>(SymbolTable[k][0])) == FoldCase(byte)) {
                bytes[b] = static_cast<std::int8_t>(k);
            }
        }
    }
    return bytes;
}();

}  // namespace detail

// The index of the entry that equals text without regard to letter case, or -1.
inline std::int32_t SymbolIndexOf(std::string_view text) {
    // The operators of one byte by a table, cheaper than the hash.
    if (text.size() == 1) return detail::kOneByte[static_cast<unsigned char>(text[0])];
    if (text.empty() || text.size() > 3) return -1;
    const std::uint32_t key = detail::LetterKey(text);
    const std::int32_t index = detail::kHashSlots[detail::Slot(key)];
    if (index < 0 || detail::kKeys[static_cast<std::size_t>(index)] != key) return -1;
    return index;
}

namespace detail {

// The key of a name of three bytes, bit 5 set in each byte as in LetterKey, its first byte the
// lowest: the order the bytes stand in on a little-endian machine (NameKeyOfBlock).
constexpr std::uint32_t NameKey(const char* name) {
    const auto at = [&](int k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(name[k]));
    };
    return (at(0) | at(1) << 8 | at(2) << 16) | 0x202020u;
}

// The functions, every one of three letters, by a multiplicative hash of NameKey into 64 slots,
// each slot with the key it holds, so that a name is looked up with one compare and no test of
// the symbol's role. An empty slot holds function -1 and a key no name gives.
struct FunctionSlot {
    std::uint32_t key = 0;
    std::int8_t function = -1;
};
constexpr std::uint32_t FunctionSlotOf(std::uint32_t key, std::uint32_t multiplier) {
    return (key * multiplier) >> 26;
}
// The first odd multiplier from a fixed start that puts no two functions in one slot.
inline constexpr std::uint32_t kFunctionMultiplier = [] {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        std::array<bool, 64> taken{};
        bool clash = false;
        for (std::size_t k = 0; k < kSymbols.size() && !clash; ++k) {
            if (kSymbols[k].role != Role::Function) continue;
            if (kSymbols[k].text.size() != 3) throw "a function name not of three bytes";
            bool& slot = taken[FunctionSlotOf(NameKey(kSymbols[k].text.data()), multiplier)];
            clash = slot;
            slot = true;
        }
        if (!clash) return multiplier;
    }
}();
inline constexpr std::array<FunctionSlot, 64> kFunctionSlots = [] {
    std::array<FunctionSlot, 64> slots{};
    for (std::size_t k = 0; k < kSymbols.size(); ++k) {
        if (kSymbols[k].role != Role::Function) continue;
        const std::uint32_t key = NameKey(kSymbols[k].text.data());
        slots[FunctionSlotOf(key, kFunctionMultiplier)] = {key, static_cast<std::int8_t>(k)};
    }
    return slots;
}();

// NameKey of the three bytes at `name`, which may read a fourth byte after them: on a
// little-endian machine one load of four bytes, the last one masked off, instead of one a byte.
inline std::uint32_t NameKeyOfBlock(const char* name) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t word = 0;
        std::memcpy(&word, name, sizeof word);
        return (word & 0xFFFFFFu) | 0x202020u;
    } else {
        return NameKey(name);
    }
}

}  // namespace detail

// The function symbol that a name of three bytes is, without regard to letter case, or -1: for
// a function's name, keyed at once, without the tests of the size or of the symbol's role.
// `name` is followed by a fourth byte that can be read (a short text in a Value has 16).
inline std::int32_t FunctionOfThreeBytes(const char* name) {
    const std::uint32_t key = detail::NameKeyOfBlock(name);
    const detail::FunctionSlot& slot =
        detail::kFunctionSlots[detail::FunctionSlotOf(key, detail::kFunctionMultiplier)];
    return slot.key == key ? slot.function : -1;
}

}  // namespace tallyline::math
