#pragma once

namespace tallyline {

// The exponential, the natural logarithm and the power of finite doubles, correctly rounded
// in all but vanishingly rare cases: each works in double-double arithmetic (pairs of doubles
// carrying about 106 bits, products split by halves rather than fused, so that no hardware
// feature changes a digit) and rounds once, at the end, to the nearest double, subnormal
// results included. For the platforms whose library is not this close: they give the digits
// of a library that rounds correctly.
//
// The same answers as the C library's pow, exp and log wherever those are exact or not finite:
// infinities and NaNs in and out, log of zero or a negative number, pow with base 0 or 1,
// exponent 0 or 1, and negative bases (the sign for an integer exponent, NaN otherwise), all
// left to the library, whose rules for them are exact. A power that is exactly a double is
// that double; one that lies exactly halfway between two goes to the even one.
double RoundedExp(double x);
double RoundedLog(double x);
double RoundedPow(double base, double exponent);

}  // namespace tallyline
