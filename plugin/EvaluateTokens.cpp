#include "plugin/EvaluateTokens.h"

#include <tallyline/values/ValueFault.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "plugin/FailurePlaces.h"
#include "plugin/SymbolTable.h"
#include "values/MathLibrary.h"
#include "values/NumberText.h"
#include "values/Operations.h"

namespace tallyline::math {

namespace {

// Pass 1 reads the incoming tokens once and turns them into a plain program: a list of items,
// each a number or an infix operator, kept in two side arrays. Passes 2 to 6 rewrite that
// program in place, each from item 0 up, and never look at a token or a text again. Every
// failure goes through the policy P (FailurePlaces.h), which throws ValueFault; the report's
// policy also keeps each item's place in the text, moved with the item.
constexpr std::int32_t kCapacity = static_cast<std::int32_t>(TokenList::extent);
constexpr std::int8_t kNumber = -1;  // the operator entry of an item that is a number

template <typename P>
struct Program {
    using Range = typename P::Range;
    // The arrays are left unset: every item is written before it is read.
    explicit Program(const P& policy) : places(policy) {}
    const P& places;
    std::int32_t count = 0;
    std::array<std::int8_t, kCapacity> op;  // an infix Symbol, or kNumber; set below count
    std::array<double, kCapacity> number;   // set where op is kNumber
    int powers = 0;                         // how many operators passes 2, 3 and 5 will meet
    int products = 0;
    int words = 0;
    [[no_unique_address]] typename P::Items where;  // each item's place in the text
    [[no_unique_address]] Range start;              // the empty place where the level begins

    bool IsNumber(std::int32_t item) const { return op[static_cast<std::size_t>(item)] == kNumber; }
    double& At(std::int32_t item) { return number[static_cast<std::size_t>(item)]; }
    // Item `to` becomes a copy of item `from`.
    void Copy(std::int32_t to, std::int32_t from) {
        const auto t = static_cast<std::size_t>(to);
        const auto f = static_cast<std::size_t>(from);
        op[t] = op[f];
        if (op[f] == kNumber) number[t] = number[f];
        where.Set(to, where[from]);
    }
    void SetNumber(std::int32_t item, double x, Range place) {
        op[static_cast<std::size_t>(item)] = kNumber;
        number[static_cast<std::size_t>(item)] = x;
        where.Set(item, place);
    }
    void SetOperator(std::int32_t item, std::int32_t symbol, Range place) {
        op[static_cast<std::size_t>(item)] = static_cast<std::int8_t>(symbol);
        where.Set(item, place);
    }
    // x, which is a finite result of the items at place, or a failure: too large.
    double Finite(double x, Range place) const {
        if (!std::isfinite(x)) places.Fail(Failure::TooLarge, place);
        return x;
    }
};

// What pass 1 reads one token as.
struct Reading {
    enum class Kind : std::uint8_t {
        Number,      // a Double, an Int32 or a numeric Text
        Symbol,      // a Text that is one of the 20 symbols
        Empty,       // counts as 0 but is no number next to a number; the engine stores none
        NotNumeric,  // any other Text
    };
    Kind kind = Kind::Empty;
    std::int32_t symbol = -1;
    double number = 0.0;
};

// Whether text may begin a number that names no symbol: no symbol begins with a digit or a
// point (checked below), so such a text is tried as a number first.
constexpr bool BeginsNumber(std::string_view text) {
    return !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.');
}
static_assert([] {
    for (const std::string_view symbol : SymbolTable) {
        if (BeginsNumber(symbol)) return false;
    }
    return true;
}());

// Inlined into pass 1, its one caller, whatever the compiler's estimate: a call per token costs.
// OneByteFirst: an operator of one byte is looked for before the Text's own tests.
template <bool OneByteFirst>
[[gnu::always_inline]] inline Reading Read(const Value& token) {
    using Kind = Reading::Kind;
    // Tested in this order, as a chain rather than a switch, whose order the compiler chooses:
    // every operator token is a Text, and an Int32 token is rare.
    const Value::Kind kind = token.kind();
    if (kind == Value::Kind::Double) return {Kind::Number, -1, token.number()};
    // An operator of one byte, the commonest Text, by the table at once.
    if constexpr (OneByteFirst) {
        if (const int byte = token.OneByte(); byte >= 0) {
            if (const std::int32_t symbol = detail::kOneByte[static_cast<std::size_t>(byte)];
                symbol >= 0) {
                return {Kind::Symbol, symbol};
            }
        }
    }
    if (kind == Value::Kind::Text) {
        const std::string_view text = token.text();
        // A symbol of one byte is found by the table at once.
        const std::int32_t symbol = text.size() == 1
                                        ? detail::kOneByte[static_cast<unsigned char>(text[0])]
                                    : BeginsNumber(text) ? -1
                                                         : SymbolIndexOf(text);
        if (symbol >= 0) return {Kind::Symbol, symbol};
        if (const std::optional<double> plain = ParsePlainDecimal(text)) {
            return {Kind::Number, -1, *plain};
        }
        if (const std::optional<double> number = ParseOtherNumber(text)) {
            return {Kind::Number, -1, *number};
        }
        return {Kind::NotNumeric};
    }
    if (kind == Value::Kind::Int32) return {Kind::Number, -1, static_cast<double>(token.integer())};
    return {};  // Empty
}

// Pass 1: {sign} operand | infix. Folds each "+" and "-" into the operand after it, checks
// that no two numbers stand side by side, that an infix operator stands neither first nor
// last, and that every operand is a number. An Empty token counts as 0. A number's place
// begins at the signs folded into it, but for a first one right after a number, which reads
// as that number's operator. False when it fails, with the failure recorded through the
// policy: returned, not thrown, so that the commonest failures of short texts ("1+") are
// answered without an exception to unwind.
template <typename P>
bool FoldSigns(ConstTokenList t, std::int32_t count, Program<P>& p) {
    using Kind = Reading::Kind;
    using Range = typename P::Range;
    const P& places = p.places;
    if (count > 0) p.start = P::GapBefore(places.Token(0));
    double sign = 1.0;
    std::int32_t w = 0;
    std::int32_t signs = -1;   // the first sign token of the number's place, or -1
    bool afterNumber = false;  // whether the token before this one is a number
    for (std::int32_t r = 0; r < count; ++r) {
        const bool last = r == count - 1;
        const Value& value = t[static_cast<std::size_t>(r)];
        // The plain pass alone: in the report's, which keeps places beside, it costs more than
        // it saves.
        const Reading token = Read<!P::kPlaces>(value);
        const bool isNumber = token.kind == Kind::Number;
        if (isNumber && afterNumber) {
            places.Record(Failure::AdjacentOperands, P::Join(p.where[w - 1], places.Token(r)));
            return false;
        }
        const bool wasNumber = afterNumber;
        afterNumber = isNumber;
        if (token.kind == Kind::Symbol) {
            const Role role = RoleOf(token.symbol);
            if (role == Role::Sign) {
                if (last) {
                    places.Record(Failure::MissingOperand, places.Token(r));
                    return false;
                }
                if (token.symbol == kMinus) sign = -sign;
                if constexpr (P::kPlaces) {
                    if (signs < 0 && SignOpensPlace(wasNumber)) signs = r;
                }
                continue;
            }
            // A function name without its bracket, or an infix operator at either end.
            if (role == Role::Function) {
                places.Record(Failure::FunctionWithoutBracket, places.Token(r));
                return false;
            }
            if (r == 0 || last) {
                places.Record(Failure::MissingOperand, places.Token(r));
                return false;
            }
            ++(role == Role::Power ? p.powers : (role == Role::Product ? p.products : p.words));
            p.SetOperator(w++, token.symbol, places.Token(r));
        } else {
            const Range place =
                signs < 0 ? places.Token(r) : P::Join(places.Token(signs), places.Token(r));
            if (token.kind == Kind::NotNumeric) {
                places.RecordOperand(value.text(), places.Token(r), place);
                return false;
            }
            const double number = token.number * sign;  // 0 for Empty
            p.SetNumber(w++, number, place);
        }
        sign = 1.0;
        if constexpr (P::kPlaces) signs = -1;
    }
    p.count = w;
    return true;
}

// base ^ exponent, whose operands stand at place.
template <typename P>
double ApplyPower(const Program<P>& p, double base, double exponent, typename P::Range place) {
    // A negative base keeps its sign outside the power: -(|b| ^ e).
    const double y =
        base < 0.0 ? -mathlib::Pow(std::fabs(base), exponent) : mathlib::Pow(base, exponent);
    if (!std::isfinite(y)) p.places.FailPower(base, exponent, place);
    return y;
}

template <typename P>
double ApplyProduct(const Program<P>& p, std::int8_t op, double left, double right,
                    typename P::Range place) {
    if (op == kTimes) return p.Finite(left * right, place);
    if (right == 0.0) p.places.Fail(Failure::DivisionByZero, place);
    return p.Finite(left / right, place);
}

// By index, not through the table: a compare instead of a load of the entry.
constexpr bool IsPower(std::int8_t op) {
    return op == kPower;
}
constexpr bool IsProduct(std::int8_t op) {
    return op == kTimes || op == kDivide;
}
static_assert(Entry(kPower).role == Role::Power && Entry(kTimes).role == Role::Product &&
              Entry(kDivide).role == Role::Product);

// Operand: value {"^" value}. The number at item r with the powers that follow it folded in,
// from the left; r moves past them, and `place` becomes the place of them all. Fails where an
// operand is an operator: the operator before it misses its operand.
template <typename P>
[[gnu::always_inline]] inline double PowerOperand(Program<P>& p, std::int32_t& r,
                                                  typename P::Range& place) {
    if (r >= p.count || !p.IsNumber(r)) p.places.Fail(Failure::MissingOperand, p.where[r - 1]);
    place = p.where[r];
    double x = p.At(r++);
    if (p.powers == 0) return x;
    while (r < p.count && IsPower(p.op[static_cast<std::size_t>(r)])) {
        if (r + 1 >= p.count || !p.IsNumber(r + 1)) {
            p.places.Fail(Failure::MissingOperand, p.where[r]);
        }
        place = P::Join(place, p.where[r + 1]);
        x = ApplyPower(p, x, p.At(r + 1), place);
        r += 2;
    }
    return x;
}

// Passes 2 and 3 in one: product: operand {("*" | "/") operand}, each grouped from the left,
// powers before products, as two passes over the program would group them: every power and
// product meets the same operands, so the values and the failures are the same. A power or
// product operator whose left operand is an operator fails.
// With kSum (no word operators in the program), pass 6 as well: each product is added to the
// total as it is made, in the order pass 6 would add it, and the total is returned.
template <bool kSum, typename P>
double ApplyPowersAndProducts(Program<P>& p) {
    using Range = typename P::Range;
    std::int32_t w = 0;
    double total = 0.0;
    for (std::int32_t r = 0; r < p.count;) {
        const std::int8_t op = p.op[static_cast<std::size_t>(r)];
        if (op != kNumber) {
            // Only a word operator is left here.
            if (IsPower(op) || IsProduct(op)) p.places.Fail(Failure::MissingOperand, p.where[r]);
            p.Copy(w++, r++);
            continue;
        }
        Range place;
        double x = PowerOperand(p, r, place);
        while (r < p.count && IsProduct(p.op[static_cast<std::size_t>(r)])) {
            const std::int8_t product = p.op[static_cast<std::size_t>(r++)];
            Range right;
            const double y = PowerOperand(p, r, right);
            place = P::Join(place, right);
            x = ApplyProduct(p, product, x, y, place);
        }
        if constexpr (kSum) {
            total = p.Finite(total + x, P::Join(p.where[0], place));
        } else {
            p.SetNumber(w++, x, place);
        }
    }
    p.count = w;
    return total;
}

// The word operators work on Int32s; their results, whole numbers, stay exact as Doubles.
template <typename P>
double ApplyWord(const Program<P>& p, std::int8_t op, double left, double right,
                 typename P::Range place) {
    if constexpr (std::is_same_v<P, NoPlaces>) {
        return Entry(op).word(Value(left), Value(right)).integer();
    } else {
        try {
            return Entry(op).word(Value(left), Value(right)).integer();
        } catch (const ValueFault&) {
            p.places.FailWord(left, right, place);
        }
    }
}

// Pass 4: sum {word sum}. Each run of adjacent numbers becomes its sum; an empty run (before,
// between or after word operators) becomes 0. Leaves 2n + 1 items for n word operators.
template <typename P>
void AddRuns(Program<P>& p) {
    using Range = typename P::Range;
    if (p.count <= 1) return;
    // Collapse each run onto its first item; the program only shrinks here.
    std::int32_t w = 0;
    std::int32_t operators = 0;
    for (std::int32_t r = 0; r < p.count;) {
        if (!p.IsNumber(r)) {
            p.Copy(w++, r++);
            ++operators;
            continue;
        }
        double sum = 0.0;  // added from the left, as the run stands
        Range place = p.where[r];
        for (; r < p.count && p.IsNumber(r); ++r) {
            place = P::Join(place, p.where[r]);
            sum = p.Finite(sum + p.At(r), place);
        }
        p.SetNumber(w++, sum, place);
    }
    const std::int32_t length = 2 * operators + 1;
    if (length > kCapacity) {
        p.places.Fail(Failure::TooManyTokens, P::Join(p.where[0], p.where[w - 1]));
    }
    // Spread right to left into s0 t1 s1 ... tn sn, filling empty runs with 0. The output is
    // the input with zeros inserted, so no unread item is overwritten.
    std::int32_t from = w - 1;
    for (std::int32_t to = length - 1; to >= 0; --to) {
        if (to % 2 == 0 && !(from >= 0 && p.IsNumber(from))) {
            // Just after the operator before it; a gap first in the level (where only signs
            // stand before a word operator) where the level begins, so that it takes them in.
            p.SetNumber(to, 0.0, from >= 0 ? P::GapAfter(p.where[from]) : p.start);
        } else {
            p.Copy(to, from--);
        }
    }
    p.count = length;
}

// Pass 5: sum {word sum}, the word operators grouped from the left over the 2n + 1 items that
// pass 4 leaves.
template <typename P>
void ApplyWords(Program<P>& p) {
    double x = p.At(0);
    for (std::int32_t r = 1; r + 1 < p.count; r += 2) {
        x = ApplyWord(p, p.op[static_cast<std::size_t>(r)], x, p.At(r + 1),
                      P::Join(p.where[0], P::Through(p.where, r + 1, p.count)));
    }
    p.SetNumber(0, x, P::Join(p.where[0], p.where[p.count - 1]));
    p.count = 1;
}

// Pass 6: the sum of what is left, as a Double; 0 for an empty program.
template <typename P>
double Total(Program<P>& p) {
    double total = 0.0;
    for (std::int32_t r = 0; r < p.count; ++r) {
        if (!p.IsNumber(r)) p.places.Fail(Failure::MissingOperand, p.where[r]);
        total = p.Finite(total + p.At(r), P::Join(p.where[0], p.where[r]));
    }
    return total;
}

// The passes over a whole program: its total, which is finite, or NaN when pass 1 fails without
// throwing (FoldSigns), a value no total takes.
template <typename P>
double EvaluateProgram(ConstTokenList t, std::int32_t count, const P& places) {
    Program<P> p(places);
    constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
    if (!FoldSigns(t, count, p)) return kFailed;
    // Without word operators the program is one run, and adding it up in pass 6 gives what
    // passes 4 and 6 give together: a run's sum, which starts from 0, is never -0, so adding
    // it to 0 once more changes nothing. So pass 4 is skipped, and with products each is added
    // in the pass that makes it.
    if (p.words == 0) {
        if (p.powers > 0 || p.products > 0) return ApplyPowersAndProducts<true>(p);
        if constexpr (!P::kPlaces) {
            // A program of numbers alone, added up from 0 and from the left as pass 6 adds it,
            // with one test at the end: its items are finite, so a partial sum that is not
            // finite leaves the whole sum not finite, where pass 6 would fail (the plain call
            // needs no place of the partial sum that fails).
            double sum = 0.0;
            for (std::int32_t r = 0; r < p.count; ++r) sum += p.At(r);
            return std::isfinite(sum) ? sum : kFailed;
        }
        return Total(p);
    }
    if (p.powers > 0 || p.products > 0) ApplyPowersAndProducts<false>(p);
    AddRuns(p);
    ApplyWords(p);
    return Total(p);
}

}  // namespace

template <typename P>
Value detail::EvaluatePasses(ConstTokenList SymbolReferences, std::int32_t TotalCount,
                             bool& ReportError, const P& places) {
    const ConstTokenList t = SymbolReferences;
    try {
        if (TotalCount > kCapacity) places.Fail(Failure::TooManyTokens, places.Level());
        if (const double total = EvaluateProgram(t, TotalCount, places); !std::isnan(total)) {
            ReportError = false;
            return Value(total);
        }
    } catch (const ValueFault&) {
    }
    ReportError = true;
    return Value();
}

template Value detail::EvaluatePasses(ConstTokenList, std::int32_t, bool&, const NoPlaces&);
template Value detail::EvaluatePasses(ConstTokenList, std::int32_t, bool&, const Places&);

}  // namespace tallyline::math
