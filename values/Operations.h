#pragma once

#include <tallyline/values/Value.h>

#include <cmath>
#include <cstdint>

namespace tallyline {

// The operations on Values that the engine and the plug-in rely on. Every operation that has
// no finite, representable result throws ValueFault (values/ValueFault.h) instead of giving
// an infinite or not-a-number value. Empty counts as the number 0 wherever a number is needed.

// Comparison of the two Values as texts (a number by its ToText form), A-Z equal to a-z:
// 0 when equal, nonzero otherwise.
int CompareText(const Value& left, const Value& right);

// True for a Double or an Int32, and for a Text that is numeric text (values/NumberText.h).
bool IsNumeric(const Value& value);

// x itself when it is a finite number; throws ValueFault for an infinity or a not-a-number.
// Inline, since the evaluator checks every step of its arithmetic with it.
inline double Finite(double x) {
    if (!std::isfinite(x)) throw ValueFault();
    return x;
}

// The Value as a Double; a Text must be numeric text.
double ToNumber(const Value& value);
// The Value as a flag: any number other than 0 is true.
bool ToFlag(const Value& value);
// The Value as a signed 32-bit integer, rounded to the nearest with ties to even; fails
// outside -2147483648 to 2147483647.
std::int32_t ToInt32(const Value& value);

// Arithmetic. Add and Multiply of two Int32s, and Negate and Abs of an Int32, give an Int32
// (failing on overflow); Negate and Abs of Empty give the Int32 0. Every other case, and
// Divide and Power always, give a Double.
Value Add(const Value& left, const Value& right);
Value Multiply(const Value& left, const Value& right);
Value Divide(const Value& left, const Value& right);  // fails on a zero divisor, 0/0 included
Value Power(const Value& base, const Value& exponent);
Value Negate(const Value& value);
Value Abs(const Value& value);

// Word operators on both operands as Int32 (ToInt32), giving an Int32. EQV is the complement
// of XOR; IMP is right OR the complement of left. MOD gives the remainder with the sign of the
// dividend, fails for a divisor of 0, and gives 0 for -2147483648 MOD -1.
Value And(const Value& left, const Value& right);
Value Or(const Value& left, const Value& right);
Value Xor(const Value& left, const Value& right);
Value Eqv(const Value& left, const Value& right);
Value Imp(const Value& left, const Value& right);
Value Mod(const Value& left, const Value& right);

// Whether left is less than right, both taken as numbers.
bool LessThan(const Value& left, const Value& right);
// Whether the Value differs from Empty: false for Empty, for "" and for a number equal to 0.
bool NotEqualEmpty(const Value& value);

// One-argument functions on Doubles; angles in radians, Log natural. Sqr fails below 0, Log at
// or below 0, and every one fails where its result would not be finite. Sgn gives -1, 0 or 1.
double Sqr(double x);
double Tan(double x);
// The arguments where Sqr and Log are defined; the others are defined at every finite x.
constexpr bool SqrDefined(double x) {
    return !(x < 0.0);
}
constexpr bool LogDefined(double x) {
    return x > 0.0;
}
double Atn(double x);
double Sin(double x);
double Cos(double x);
double Exp(double x);
double Log(double x);
double Sgn(double x);

}  // namespace tallyline
