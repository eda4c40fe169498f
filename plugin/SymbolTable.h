#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

}  // namespace tallyline::math
