#pragma once

#include <cmath>
#include <cstdint>

#include "plugin/SymbolTable.h"
#include "values/MathLibrary.h"

namespace tallyline::math {

// The value at a finite x of function symbol `function` (a symbol of Role::Function), not
// finite exactly where its checked form fails (SQR of a negative, LOG of zero or a negative,
// an overflow), so that a finite result needs no trap. ABS is the absolute value, as in the
// Finalize handler.
inline double Unchecked(std::int32_t function, double x) {
    switch (function) {
        case kSqr:
            return std::sqrt(x);
        case kTan:
            return mathlib::Tan(x);
        case kAtn:
            return mathlib::Atan(x);
        case kSin:
            return mathlib::Sin(x);
        case kCos:
            return mathlib::Cos(x);
        case kExp:
            return mathlib::Exp(x);
        case kLog:
            return mathlib::Log(x);
        case kAbs:
            return std::fabs(x);
        case kSgn:
            return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
        default:
            return NAN;
    }
}

}  // namespace tallyline::math
