#pragma once

// How the evaluator's passes fail: through a policy. The plain call's, NoPlaces, knows no
// places and only throws, so that the passes compile to what they would be without it; the
// failure report's, Places, carries each item's place in the text and records the first
// failure with its kind and the smallest part of the text that shows it.

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/ValueFault.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/Places.h"

namespace tallyline::math {

// Whether a sign begins the place of the number it is folded into: all but a first sign right
// after a number, which reads as that number's operator ("1+2": the place of +2 is "2").
constexpr bool SignOpensPlace(bool afterNumber) {
    return !afterNumber;
}

// The first failure of a resolution, in bytes of the text.
struct FailureAt {
    Failure kind = Failure::NotANumber;
    TextRange range;
    std::string_view function;
};

// For the plain call: no places, and a failure is the bare signal.
struct NoPlaces {
    static constexpr bool kPlaces = false;
    struct Range {};
    struct Items {
        Range operator[](std::int32_t) const { return {}; }
        void Set(std::int32_t, Range) {}
    };
    static Range Token(std::int32_t) { return {}; }
    static Range Level() { return {}; }
    static Range Join(Range, Range) { return {}; }
    static Range GapAfter(Range) { return {}; }
    static Range GapBefore(Range) { return {}; }
    static Range Through(const Items&, std::int32_t, std::int32_t) { return {}; }
    [[noreturn, gnu::always_inline]] static void Fail(Failure, Range) { throw ValueFault(); }
    // A failure that the pass returns from instead of throwing: nothing to record.
    static void Record(Failure, Range) {}
    static void RecordOperand(std::string_view, Range, Range) {}
    [[noreturn, gnu::always_inline]] static void FailPower(double, double, Range) {
        throw ValueFault();
    }
    [[noreturn, gnu::always_inline]] static void FailWord(double, double, Range) {
        throw ValueFault();
    }
    [[noreturn, gnu::always_inline]] static void FailFunction(std::int32_t, double, Range) {
        throw ValueFault();
    }
    static Range Node() { return {}; }
    static void StandForNode() {}
};

// For the report: the level's places as the engine hands them, and the record of the first
// failure, which the first failing level writes.
struct Places {
    static constexpr bool kPlaces = true;
    using Range = TextRange;
    // Each item's place, left unset as the program's own arrays are (every item is set before
    // it is read): bounds without initializers, so that a level does not first write zeros
    // into all of its 512 places.
    struct Items {
        struct Bounds {
            std::size_t from;
            std::size_t to;
        };
        std::array<Bounds, TokenList::extent> at;
        TextRange operator[](std::int32_t item) const {
            const Bounds& bounds = at[static_cast<std::size_t>(item)];
            return {bounds.from, bounds.to};
        }
        void Set(std::int32_t item, TextRange range) {
            at[static_cast<std::size_t>(item)] = {range.from, range.to};
        }
    };

    LevelPlaces level;
    std::optional<FailureAt>* first = nullptr;

    TextRange Token(std::int32_t token) const {
        return level.tokens[static_cast<std::size_t>(token)];
    }
    TextRange Level() const { return level.level; }
    static TextRange Join(TextRange a, TextRange b) { return {a.from, b.to}; }
    // The empty place just after a range: where a gap read as 0 stands.
    static TextRange GapAfter(TextRange a) { return {a.to, a.to}; }
    static TextRange GapBefore(TextRange a) { return {a.from, a.from}; }
    // The place of operand `item` of a program of word operators, s0 t1 s1 ... tn sn, with
    // count items: a gap reaches on to the next operand that is not one, so that the part
    // shown holds the operator that made the gap.
    static TextRange Through(const Items& where, std::int32_t item, std::int32_t count);

    [[noreturn]] void Fail(Failure kind, TextRange range, std::string_view function = {}) const;
    // Records a failure as Fail does, for a pass that then returns from it instead of throwing.
    void Record(Failure kind, TextRange range, std::string_view function = {}) const;
    // Records an operand text at `token`, with its signs at `place`, that is no number: a stray
    // exit symbol in it, a number too large for a Double, or no number at all.
    void RecordOperand(std::string_view text, TextRange token, TextRange place) const;
    // A power with no finite value: a zero raised to a negative power divides by zero.
    [[noreturn]] void FailPower(double base, double exponent, TextRange range) const;
    // A word operator that failed: an operand outside the 32-bit integers, or MOD by zero.
    [[noreturn]] void FailWord(double left, double right, TextRange range) const;
    // A function with no finite value at x: outside its domain, or too large.
    [[noreturn]] void FailFunction(std::int32_t function, double x, TextRange range) const;

    // The token in front of the level and the level: a function's call (the level alone
    // where no token stands in front).
    TextRange Node() const {
        return level.beforePlaces.empty() ? level.level
                                          : Join(level.beforePlaces.back(), level.level);
    }
    // A number in front of the level, with its signs, and the level.
    TextRange NumberAndNode() const;
    // ParentSymbol, replaced by a function's value, stands for the whole call from now on.
    void StandForNode() const {
        if (!level.beforePlaces.empty()) level.beforePlaces.back() = Node();
    }
};

}  // namespace tallyline::math
