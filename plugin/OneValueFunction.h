#pragma once

#include <cmath>
#include <cstdint>

#include "plugin/SymbolTable.h"

namespace tallyline::math {

// The value at a finite x of function symbol `function` (a symbol of Role::Function), not
// finite exactly where its checked form fails (SQR of a negative, LOG of zero or a negative,
// an overflow), so that a finite result needs no trap. ABS goes through text in the Finalize
// handler; the text of a Double reads back to the same Double, so it is the absolute value.
inline double Unchecked(std::int32_t function, double x) {
    switch (function) {
        case kSqr:
            return std::sqrt(x);
        case kTan:
            return std::tan(x);
        case kAtn:
            return std::atan(x);
        case kSin:
            return std::sin(x);
        case kCos:
            return std::cos(x);
        case kExp:
            return std::exp(x);
        case kLog:
            return std::log(x);
        case kAbs:
            return std::fabs(x);
        case kSgn:
            return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
        default:
            return NAN;
    }
}

}  // namespace tallyline::math
