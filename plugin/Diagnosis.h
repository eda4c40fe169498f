#pragma once

#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyline {

namespace detail {

// Bytes [from, to) of the text.
struct ByteRange {
    std::size_t from = 0;
    std::size_t to = 0;
};

// One item of a level's program as the token evaluator's passes make it: a number (op -1) or
// an infix operator, with the bytes of the text it was made from.
struct DiagnosisItem {
    std::int8_t op = -1;
    double x = 0.0;
    ByteRange range;
    bool IsNumber() const { return op < 0; }
};

// The storage of the second pass, kept from one failure to the next: the levels' tokens on one
// stack, as the engine keeps them, each with the bytes of the text it stands for, and a level's
// program.
struct DiagnosisSpace {
    std::vector<Value> slots;
    std::vector<ByteRange> ranges;
    std::vector<DiagnosisItem> items;
    std::vector<DiagnosisItem> scratch;
};

}  // namespace detail

namespace math {

// What the second pass over a text finds: whether it fails, where it fails and why, and, for
// the tests, the value and whether the failure was pinned to one of the kinds by its own rule.
struct Diagnosis {
    bool failed = false;
    double value = 0.0;
    FailureReport report;
    bool pinned = true;  // false: a level failed where no rule of the report's names it
};

// Resolves the text again as the plug-in's engine and handler do, level by level in the same
// order, with every token's place in the text kept, and names the first failure. The levels'
// values come from the handler's own code, so the text fails here exactly where it fails there.
Diagnosis Diagnose(std::string_view text, tallyline::detail::DiagnosisSpace& space);

}  // namespace math

}  // namespace tallyline
