/*
 * Applies arithmetic, bitwise, comparison and math operations to values that are Empty, Double,
 * Int32 or Text. Operands are converted by ToNumber, or by ToInt32 for the bitwise operators and
 * Mod; a conversion that fails throws ValueFault. Add, Multiply, Negate and Abs stay in Int32 when
 * given Int32, computing in 64 bits and checking the range. The math functions take plain doubles
 * and reach the library through mathlib.
 */
#include "values/Operations.h"

#include <tallyline/values/ValueFault.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "values/MathLibrary.h"
#include "values/NumberText.h"
#include "values/Text.h"

// Every double operation of the core is one IEEE double operation, rounded once, as on x86-64:
// where a compiler evaluates doubles in a wider type (the x87's registers on 32-bit x86), sums
// and products come out with other last digits, and an overflow can pass unseen. The build
// gives 32-bit x86 SSE2 arithmetic (cmake/ExactDoubles.cmake); any other build that evaluates
// wider stops here.
static_assert(
    FLT_EVAL_METHOD == 0,
    "doubles must be evaluated as doubles: on 32-bit x86, build with -msse2 -mfpmath=sse");

namespace tallyline {

namespace {

using Kind = Value::Kind;

bool BothInt32(const Value& left, const Value& right) {
    return left.kind() == Kind::Int32 && right.kind() == Kind::Int32;
}

// Overflow is a fault, not a switch to Double: 2147483647 + 1 arrives as 2147483648 and throws.
Value CheckedInt32(std::int64_t x) {
    if (x < std::numeric_limits<std::int32_t>::min() ||
        x > std::numeric_limits<std::int32_t>::max()) {
        throw ValueFault();
    }
    return Value(static_cast<std::int32_t>(x));
}

}  // namespace

// Gives 0 for equal and 1 for different, with no ordering, so it cannot drive a sort.
int CompareText(const Value& left, const Value& right) {
    if (left.kind() == Kind::Text && right.kind() == Kind::Text) {
        return EqualIgnoringCase(left.text(), right.text()) ? 0 : 1;
    }
    return EqualIgnoringCase(ToText(left), ToText(right)) ? 0 : 1;
}

// Empty is not numeric here, although ToNumber reads it as 0.
bool IsNumeric(const Value& value) {
    switch (value.kind()) {
        case Kind::Double:
        case Kind::Int32:
            return true;
        case Kind::Text:
            return IsNumericText(value.text());
        case Kind::Empty:
            return false;
    }
    return false;
}

double ToNumber(const Value& value) {
    switch (value.kind()) {
        case Kind::Empty:
            return 0.0;
        case Kind::Double:
            return value.number();
        case Kind::Int32:
            return value.integer();
        case Kind::Text:
            // Text that is not a number, or is too large for a Double, falls out of the switch to
            // the throw.
            if (const auto number = ParseNumber(value.text())) return *number;
            break;
    }
    throw ValueFault();
}

bool ToFlag(const Value& value) {
    return ToNumber(value) != 0.0;
}

// Rounds halves to even: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd, so it
// gives -2.
std::int32_t ToInt32(const Value& value) {
    if (value.kind() == Kind::Int32) return value.integer();
    const double x = Finite(ToNumber(value));
    const double below = std::floor(x);
    const double fraction = x - below;  // exact: below and x are close
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    // Tested after rounding, so 2147483647.4 passes and 2147483647.5 faults; the cast is undefined
    // outside this range.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) throw ValueFault();
    return static_cast<std::int32_t>(rounded);
}

Value Add(const Value& left, const Value& right) {
    if (BothInt32(left, right)) {
        // Widening one operand makes the sum 64-bit; in 32 bits it could overflow before the
        // check.
        return CheckedInt32(std::int64_t{left.integer()} + right.integer());
    }
    return Value(Finite(ToNumber(left) + ToNumber(right)));
}

Value Multiply(const Value& left, const Value& right) {
    if (BothInt32(left, right)) {
        return CheckedInt32(std::int64_t{left.integer()} * right.integer());
    }
    return Value(Finite(ToNumber(left) * ToNumber(right)));
}

// Two Int32 operands are divided as doubles too, so 7 / 2 gives 3.5.
Value Divide(const Value& left, const Value& right) {
    const double dividend = ToNumber(left);
    const double divisor = ToNumber(right);
    if (divisor == 0.0) throw ValueFault();
    return Value(Finite(dividend / divisor));
}

Value Power(const Value& base, const Value& exponent) {
    return Value(Finite(mathlib::Pow(ToNumber(base), ToNumber(exponent))));
}

Value Negate(const Value& value) {
    if (value.kind() == Kind::Int32) return CheckedInt32(-std::int64_t{value.integer()});
    // Negating the 0.0 that ToNumber gives for Empty would produce negative zero.
    if (value.kind() == Kind::Empty) return Value(std::int32_t{0});
    return Value(-ToNumber(value));
}

Value Abs(const Value& value) {
    if (value.kind() == Kind::Int32) {
        const std::int64_t x = value.integer();
        return CheckedInt32(x < 0 ? -x : x);
    }
    if (value.kind() == Kind::Empty) return Value(std::int32_t{0});
    return Value(std::fabs(ToNumber(value)));
}

// Works on bits, not truth values: 5 And 2 is 0 though both are nonzero.
Value And(const Value& left, const Value& right) {
    return Value(ToInt32(left) & ToInt32(right));
}
Value Or(const Value& left, const Value& right) {
    return Value(ToInt32(left) | ToInt32(right));
}
Value Xor(const Value& left, const Value& right) {
    return Value(ToInt32(left) ^ ToInt32(right));
}
// Sets the bits where both sides agree, so 0 Eqv 0 is -1.
Value Eqv(const Value& left, const Value& right) {
    return Value(~(ToInt32(left) ^ ToInt32(right)));
}
// A bit is clear only where left has it and right does not: -1 Imp 0 is 0.
Value Imp(const Value& left, const Value& right) {
    return Value(~ToInt32(left) | ToInt32(right));
}

// Both sides are rounded first, so a divisor of 0.4 faults as zero; the result takes the
// dividend's sign, -7 Mod 3 being -1.
Value Mod(const Value& left, const Value& right) {
    const std::int32_t dividend = ToInt32(left);
    const std::int32_t divisor = ToInt32(right);
    if (divisor == 0) throw ValueFault();
    if (divisor == -1) return Value(std::int32_t{0});  // also keeps INT_MIN % -1 defined
    return Value(dividend % divisor);
}

bool LessThan(const Value& left, const Value& right) {
    return ToNumber(left) < ToNumber(right);
}

// Text is judged by length, not value: "0" differs from empty, while ToFlag reads it as false.
bool NotEqualEmpty(const Value& value) {
    switch (value.kind()) {
        case Kind::Empty:
            return false;
        case Kind::Text:
            return !value.text().empty();
        case Kind::Double:
            return value.number() != 0.0;
        case Kind::Int32:
            return value.integer() != 0;
    }
    return false;
}

double Sqr(double x) {
    if (!SqrDefined(x)) throw ValueFault();
    return Finite(std::sqrt(x));
}
double Tan(double x) {
    return Finite(mathlib::Tan(Finite(x)));
}
double Atn(double x) {
    return Finite(mathlib::Atan(Finite(x)));
}
double Sin(double x) {
    return Finite(mathlib::Sin(Finite(x)));
}
double Cos(double x) {
    return Finite(mathlib::Cos(Finite(x)));
}
double Exp(double x) {
    return Finite(mathlib::Exp(Finite(x)));
}
double Log(double x) {
    if (!LogDefined(x)) throw ValueFault();
    return Finite(mathlib::Log(x));
}
double Sgn(double x) {
    // NaN fails both comparisons below and would otherwise come out as 0.
    if (std::isnan(x)) throw ValueFault();
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

}  // namespace tallyline
