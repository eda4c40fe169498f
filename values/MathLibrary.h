#pragma once

#include <cmath>

#include "values/AngleReduction.h"
#include "values/Arctangent.h"
#include "values/ExpLog.h"

namespace tallyline::mathlib {

// The math library's functions as the core calls them, the one place that names them: every
// evaluation path (the passes, a function applied to one value, the failure report) computes
// through these, so that all give the same bits. The C library's where it is right and gives
// x86-64's digits; where a platform's does not, the core's own. Not finite where the function
// has no finite value; the callers check.

// On Windows, mingw-w64's sine and cosine reduce their argument with the x87's approximation of
// pi, which loses the remainder near every multiple of pi/2 beyond pi/4 and all of it for large
// arguments, and its tangent is the system library's: there all three reduce exactly
// (values/AngleReduction.h).
#if defined(_WIN32)
inline double Sin(double x) {
    return ReducedSin(x);
}
inline double Cos(double x) {
    return ReducedCos(x);
}
inline double Tan(double x) {
    return ReducedTan(x);
}
#else
inline double Sin(double x) {
    return std::sin(x);
}
inline double Cos(double x) {
    return std::cos(x);
}
inline double Tan(double x) {
    return std::tan(x);
}
#endif

// mingw-w64's power squares its way up for integer exponents, thousands of ulps off for a base
// near 1, and rounds some results to the farther double, as do its exponential and logarithm;
// 32-bit x86's glibc computes these three on the x87 and rounds one result in twenty otherwise
// than x86-64's. There they are the core's own, correctly rounded but for vanishingly rare
// cases (values/ExpLog.h).
#if defined(_WIN32) || defined(__i386__)
inline double Exp(double x) {
    return RoundedExp(x);
}
inline double Log(double x) {
    return RoundedLog(x);
}
inline double Pow(double base, double exponent) {
    return RoundedPow(base, exponent);
}
#else
inline double Exp(double x) {
    return std::exp(x);
}
inline double Log(double x) {
    return std::log(x);
}
inline double Pow(double base, double exponent) {
    return std::pow(base, exponent);
}
#endif

// mingw-w64's arctangent rounds some results to the farther double; there it is the core's own,
// correctly rounded but for vanishingly rare cases (values/Arctangent.h).
#if defined(_WIN32)
inline double Atan(double x) {
    return RoundedAtan(x);
}
#else
inline double Atan(double x) {
    return std::atan(x);
}
#endif

}  // namespace tallyline::mathlib
