/*
 * Exercises the value operators and math functions from two sides: the results they give on valid
 * operands, and the ValueFault they throw where no finite or in-range result exists. Two tables
 * feed parameterized tests, one for the 32-bit word operators and one for the faults, so a new
 * case there is just a new row. Plain tests below cover result kinds, math functions, comparisons
 * and conversions. No state passes between the tests, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <tallyline/values/ValueFault.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "values/Operations.h"

namespace tallyline {
namespace {

using Binary = std::function<Value(const Value&, const Value&)>;

// Operands are doubles although the result is an Int32, so that each row also goes through the
// rounding and range check that come before the word operation.
struct WordCase {
    const char* name;
    Binary op;
    double left;
    double right;
    std::int32_t result;
};

class WordOperator : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordOperator, WorksOnRoundedInt32s) {
    const WordCase& c = GetParam();
    const Value result = c.op(Value(c.left), Value(c.right));
    // Asserted rather than expected, so that integer() is read only from a result that holds an
    // Int32.
    ASSERT_EQ(result.kind(), Value::Kind::Int32);
    EXPECT_EQ(result.integer(), c.result);
}

// Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Mod rounds both operands
// before dividing: 7.6 and 2.5 become 8 and 2, leaving 0, where rounding halves up would give 8
// Mod 3 = 2. The remainder takes the dividend's sign. Eqv is the complement of Xor, so 5 and 3
// give the complement of 6, which is -7. The smallest Int32 by -1 needs its own row because the
// quotient does not fit in 32 bits, which makes the plain C++ remainder undefined.
INSTANTIATE_TEST_SUITE_P(
    Operations, WordOperator,
    ::testing::Values(
        WordCase{"And", And, 5, 3, 1}, WordCase{"Or", Or, 6, 1, 7}, WordCase{"Xor", Xor, 5, 3, 6},
        WordCase{"EqvEqual", Eqv, 1, 1, -1}, WordCase{"Eqv", Eqv, 5, 3, -7},
        WordCase{"ImpFromZero", Imp, 0, 5, -1}, WordCase{"Imp", Imp, 6, 3, -5},
        WordCase{"FlagsAnd", And, -1, 0, 0}, WordCase{"FlagsAndTrue", And, -1, -1, -1},
        WordCase{"HalfRoundsToEvenDown", And, 2.5, 7, 2},
        WordCase{"HalfRoundsToEvenUp", And, 3.5, 7, 4}, WordCase{"NegativeHalf", Or, -2.5, 0, -2},
        WordCase{"NegativeHalfUp", Or, -3.5, 0, -4}, WordCase{"NearestNotHalf", Or, 2.6, 0, 3},
        WordCase{"AlmostHalf", Or, 2.4999999, 0, 2}, WordCase{"Mod", Mod, 7, 3, 1},
        WordCase{"ModNegativeDividend", Mod, -7, 3, -1},
        WordCase{"ModNegativeDivisor", Mod, 7, -3, 1},
        WordCase{"ModMinByMinusOne", Mod, -2147483648.0, -1, 0},
        WordCase{"ModRoundsFirst", Mod, 7.6, 2.5, 0},
        WordCase{"Extremes", And, 2147483647.0, -2147483648.0, 0},
        WordCase{"RoundsIntoRange", Or, 2147483647.4, 0, 2147483647}),
    [](const auto& row) { return std::string(row.param.name); });

// The call is wrapped whole and its result dropped, so operators and functions with different
// signatures share one table.
struct FaultCase {
    const char* name;
    std::function<void()> run;
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, ThrowsValueFaultInsteadOfGivingInfOrNaN) {
    EXPECT_THROW(GetParam().run(), ValueFault);
}

const double kMax = std::numeric_limits<double>::max();

// The range check applies to the rounded operand: 2147483647.5 goes to the even 2147483648 and
// faults, while 2147483647.4 in the table above still fits. Likewise a divisor of 0.4 rounds to 0
// and faults in Mod. Int32 overflow faults instead of wrapping or widening to a double: 65536 *
// 65536 is 2^32, which would wrap to 0.
INSTANTIATE_TEST_SUITE_P(
    Operations, Fault,
    ::testing::Values(
        FaultCase{"DivideByZero", [] { Divide(Value(1.0), Value(0.0)); }},
        FaultCase{"ZeroByZero", [] { Divide(Value(0.0), Value(0.0)); }},
        FaultCase{"DivideByEmpty", [] { Divide(Value(1.0), Value()); }},
        FaultCase{"DivideOverflow", [] { Divide(Value(kMax), Value(0.5)); }},
        FaultCase{"AddOverflow", [] { Add(Value(kMax), Value(kMax)); }},
        FaultCase{"MultiplyOverflow", [] { Multiply(Value(1e308), Value(10.0)); }},
        FaultCase{"PowerOverflow", [] { Power(Value(10.0), Value(400.0)); }},
        FaultCase{"ZeroToNegativePower", [] { Power(Value(0.0), Value(-1.0)); }},
        FaultCase{"NegativeBaseFractionalPower", [] { Power(Value(-8.0), Value(0.5)); }},
        FaultCase{"Int32AddOverflow",
                  [] { Add(Value(std::int32_t{2147483647}), Value(std::int32_t{1})); }},
        FaultCase{"Int32MultiplyOverflow",
                  [] { Multiply(Value(std::int32_t{65536}), Value(std::int32_t{65536})); }},
        FaultCase{"NegateInt32Min", [] { Negate(Value(std::int32_t{-2147483647 - 1})); }},
        FaultCase{"WordOperandTooLarge", [] { And(Value(2147483648.0), Value(1.0)); }},
        FaultCase{"WordOperandTooSmall", [] { Or(Value(-2147483649.0), Value(1.0)); }},
        FaultCase{"WordOperandRoundsOutOfRange", [] { Or(Value(2147483647.5), Value(1.0)); }},
        FaultCase{"ModByZero", [] { Mod(Value(5.0), Value(0.0)); }},
        FaultCase{"ModByDivisorRoundingToZero", [] { Mod(Value(5.0), Value(0.4)); }},
        FaultCase{"TextOperand", [] { Add(Value(1.0), Value("AND")); }},
        FaultCase{"TextToNumber", [] { ToNumber(Value("12a")); }},
        FaultCase{"LessThanText", [] { LessThan(Value("*"), Value(0.0)); }},
        FaultCase{"SqrNegative", [] { Sqr(-4.0); }}, FaultCase{"LogZero", [] { Log(0.0); }},
        FaultCase{"LogNegative", [] { Log(-1.0); }}, FaultCase{"ExpTooLarge", [] { Exp(709.79); }}),
    [](const auto& row) { return std::string(row.param.name); });

// Two Int32s add to an Int32, but a double operand makes the result a double, and Divide gives
// 0.25 for 1 / 4 rather than a whole quotient. Empty counts as 0 and numeric text as its number.
TEST(Operations, ArithmeticKinds) {
    EXPECT_EQ(Add(Value(std::int32_t{2}), Value(std::int32_t{3})).kind(), Value::Kind::Int32);
    EXPECT_EQ(Add(Value(std::int32_t{2}), Value(0.5)).number(), 2.5);
    EXPECT_EQ(Add(Value(), Value(2.0)).number(), 2.0);
    EXPECT_EQ(Add(Value("1.5"), Value(2.0)).number(), 3.5);
    EXPECT_EQ(Divide(Value(std::int32_t{1}), Value(std::int32_t{4})).number(), 0.25);
    EXPECT_EQ(Power(Value(2.0), Value(-1.0)).number(), 0.5);
    EXPECT_EQ(Power(Value(0.0), Value(0.0)).number(), 1.0);
    EXPECT_EQ(Negate(Value(2.5)).number(), -2.5);
    EXPECT_EQ(Abs(Value(-2.5)).number(), 2.5);
    EXPECT_EQ(Abs(Value(std::int32_t{-3})).integer(), 3);
    EXPECT_EQ(Multiply(Value(1e-300), Value(1e-300)).number(), 0.0);  // underflow is no fault
}

TEST(Operations, MathFunctionsOnTheirDomains) {
    EXPECT_EQ(Sqr(16.0), 4.0);
    EXPECT_EQ(Sqr(0.0), 0.0);
    EXPECT_EQ(Log(1.0), 0.0);
    EXPECT_DOUBLE_EQ(Log(10.0), 2.302585092994046);
    EXPECT_DOUBLE_EQ(Atn(1.0) * 4, 3.141592653589793);
    // Just below the point of overflow, the counterpart of the 709.79 that faults above.
    EXPECT_EQ(Exp(709.782712893384), std::exp(709.782712893384));
    EXPECT_EQ(Sin(0.0), 0.0);
    EXPECT_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(Tan(0.0), 0.0);
    EXPECT_EQ(Sgn(-3.0), -1.0);
    EXPECT_EQ(Sgn(0.0), 0.0);
    EXPECT_EQ(Sgn(-0.0), 0.0);
    EXPECT_EQ(Sgn(1e-300), 1.0);
}

TEST(Operations, TestsAndComparisons) {
    EXPECT_TRUE(IsNumeric(Value(1.0)));
    EXPECT_TRUE(IsNumeric(Value(std::int32_t{0})));
    EXPECT_TRUE(IsNumeric(Value("-.5e3")));
    EXPECT_FALSE(IsNumeric(Value("+")));
    EXPECT_FALSE(IsNumeric(Value("SQR")));
    // Empty is not numeric here, even though arithmetic takes it as 0.
    EXPECT_FALSE(IsNumeric(Value()));

    EXPECT_EQ(CompareText(Value("sqr"), Value("SQR")), 0);
    EXPECT_NE(CompareText(Value("sqr"), Value("SQRT")), 0);
    // A number is compared through its text, so 2.5 equals "2.5".
    EXPECT_EQ(CompareText(Value(2.5), Value("2.5")), 0);
    EXPECT_NE(CompareText(Value(4.0), Value("SQR")), 0);

    EXPECT_FALSE(NotEqualEmpty(Value()));
    EXPECT_FALSE(NotEqualEmpty(Value("")));
    EXPECT_TRUE(NotEqualEmpty(Value("2")));
    EXPECT_TRUE(NotEqualEmpty(Value(4.0)));
    EXPECT_FALSE(NotEqualEmpty(Value(0.0)));  // numbers compare with Empty as with 0

    EXPECT_TRUE(LessThan(Value(-2.0), Value(std::int32_t{0})));
    // Negative zero and Empty both equal 0, so neither is less than it.
    EXPECT_FALSE(LessThan(Value(-0.0), Value(std::int32_t{0})));
    EXPECT_FALSE(LessThan(Value(), Value(0.0)));

    EXPECT_TRUE(ToFlag(Value(std::int32_t{-1})));
    EXPECT_FALSE(ToFlag(Value()));
}

}  // namespace
}  // namespace tallyline
