#pragma once

#include <cmath>

#include "values/AngleReduction.h"

namespace tallyline::mathlib {

// The math library's functions as the core calls them, the one place that names them: every
// evaluation path (the passes, a function applied to one value, the failure report) computes
// through these, so that all give the same bits. The C library's where it is right; where a
// platform's is not, the core's own: on Windows, mingw-w64's sine and cosine reduce their
// argument with the x87's approximation of pi, which loses the remainder near every multiple of
// pi/2 beyond pi/4 and all of it for large arguments, and its tangent is the system library's;
// there all three reduce exactly (values/AngleReduction.h). Not finite where the function has
// no finite value; the callers check.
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
inline double Atan(double x) {
    return std::atan(x);
}
inline double Exp(double x) {
    return std::exp(x);
}
inline double Log(double x) {
    return std::log(x);
}
inline double Pow(double base, double exponent) {
    return std::pow(base, exponent);
}

}  // namespace tallyline::mathlib
