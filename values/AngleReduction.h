#pragma once

namespace tallyline {

// An angle x written as x = (4n + quadrant) * pi/2 + hi + lo for some integer n, with
// |hi + lo| at most pi/4 (within rounding) and hi + lo the reduced angle to about 106 bits:
// lo is below half an ulp of hi.
struct ReducedAngle {
    int quadrant;  // 0 to 3
    double hi;
    double lo;
};

// The exact reduction of a finite x by pi/2, whatever its size: x times 2/pi from the binary
// digits of 2/pi that x's exponent calls for, in integer arithmetic on x's 53-bit significand,
// so that no multiple of pi/2 close to x loses its remainder to rounding. An x within pi/4 of
// 0 is its own reduced angle (quadrant 0, lo 0).
ReducedAngle ReduceAngle(double x);

// Sine, cosine and tangent of a finite x through ReduceAngle, without the math library: the
// Taylor series of sine and cosine on the reduced angle hi + lo in double-double arithmetic
// (values/DoubleDouble.h), to about 2^-104, and the tangent as their quotient (minus the
// inverse one in the odd quadrants), each rounded once to the nearest double. So correctly
// rounded but where the exact result lies within about 2^-100 of its own size of halfway
// between two doubles. For the platforms whose library does not reduce large arguments
// exactly, or rounds otherwise than x86-64's glibc.
double ReducedSin(double x);
double ReducedCos(double x);
double ReducedTan(double x);

}  // namespace tallyline
