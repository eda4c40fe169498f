#pragma once

namespace tallyline {

// The arctangent of x without the math library, correctly rounded but where the exact result
// lies within about 2^-100 of its own size of halfway between two doubles: for |x| above 1,
// pi/2 minus the arctangent of 1/x; then the half-angle step atan t = 2 atan(t / (1 +
// sqrt(1 + t^2))) until t is at most 1/10, and the Taylor series, all in double-double
// arithmetic (values/DoubleDouble.h), rounded once. A NaN comes back as it is, an infinity as
// pi/2 with its sign, and an x so small that the result rounds to x as x, a zero's sign
// included. For the platforms whose library rounds otherwise than x86-64's glibc.
double RoundedAtan(double x);

}  // namespace tallyline
