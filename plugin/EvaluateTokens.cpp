#include "plugin/EvaluateTokens.h"

#include <tallyline/values/ValueFault.h>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "plugin/SymbolTable.h"
#include "values/MathLibrary.h"
#include "values/NumberText.h"
#include "values/Operations.h"

namespace tallyline::math {

namespace {

// Pass 1 reads the incoming tokens once and turns them into a plain program: a list of items,
// each a number or an infix operator, kept in two side arrays. Passes 2 to 6 rewrite that
// program in place, each from item 0 up, and never look at a token or a text again. Every
// failure throws ValueFault.
constexpr std::int32_t kCapacity = static_cast<std::int32_t>(TokenList::extent);
constexpr std::int8_t kNumber = -1;  // the operator entry of an item that is a number

struct Program {
    std::int32_t count = 0;
    std::array<std::int8_t, kCapacity> op;  // an infix Symbol, or kNumber; set below count
    std::array<double, kCapacity> number;   // set where op is kNumber
    int powers = 0;                         // how many operators passes 2, 3 and 5 will meet
    int products = 0;
    int words = 0;

    bool IsNumber(std::int32_t item) const { return op[static_cast<std::size_t>(item)] == kNumber; }
    double& At(std::int32_t item) { return number[static_cast<std::size_t>(item)]; }
    // Item `to` becomes a copy of item `from`.
    void Copy(std::int32_t to, std::int32_t from) {
        const auto t = static_cast<std::size_t>(to);
        const auto f = static_cast<std::size_t>(from);
        op[t] = op[f];
        if (op[f] == kNumber) number[t] = number[f];
    }
    void SetNumber(std::int32_t item, double x) {
        op[static_cast<std::size_t>(item)] = kNumber;
        number[static_cast<std::size_t>(item)] = x;
    }
    void SetOperator(std::int32_t item, std::int32_t symbol) {
        op[static_cast<std::size_t>(item)] = static_cast<std::int8_t>(symbol);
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

Reading Read(const Value& token) {
    using Kind = Reading::Kind;
    switch (token.kind()) {
        case Value::Kind::Double:
            return {Kind::Number, -1, token.number()};
        case Value::Kind::Int32:
            return {Kind::Number, -1, static_cast<double>(token.integer())};
        case Value::Kind::Text: {
            const std::string_view text = token.text();
            // A symbol of one byte is found by the table at once: 9 instructions a token less.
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
        case Value::Kind::Empty:
            break;
    }
    return {};
}

// Pass 1: {sign} operand | infix. Folds each "+" and "-" into the operand after it, checks
// that no two numbers stand side by side, that an infix operator stands neither first nor
// last, and that every operand is a number. An Empty token counts as 0.
void FoldSigns(ConstTokenList t, std::int32_t count, Program& p) {
    using Kind = Reading::Kind;
    double sign = 1.0;
    std::int32_t w = 0;
    bool afterNumber = false;  // whether the token before this one is a number
    for (std::int32_t r = 0; r < count; ++r) {
        const bool last = r == count - 1;
        const Reading token = Read(t[static_cast<std::size_t>(r)]);
        const bool isNumber = token.kind == Kind::Number;
        if (isNumber && afterNumber) throw ValueFault();
        afterNumber = isNumber;
        if (token.kind == Kind::Symbol) {
            const Role role = Entry(token.symbol).role;
            if (role == Role::Sign) {
                if (last) throw ValueFault();
                if (token.symbol == kMinus) sign = -sign;
                continue;
            }
            // A function name without its bracket, or an infix operator at either end.
            if (role == Role::Function || r == 0 || last) throw ValueFault();
            ++(role == Role::Power ? p.powers : (role == Role::Product ? p.products : p.words));
            p.SetOperator(w++, token.symbol);
        } else {
            if (token.kind == Kind::NotNumeric) throw ValueFault();
            p.SetNumber(w++, token.number * sign);  // 0 for Empty
        }
        sign = 1.0;
    }
    p.count = w;
}

// Pass 5: value {op value}, grouped from the left. The value kept last is the left
// operand, so a chain of one pass's operators folds from left to right. An operand that is
// itself an operator (two operators side by side) fails.
template <typename IsOperator, typename Apply>
void ApplyInfix(Program& p, IsOperator isOperator, Apply apply) {
    std::int32_t w = 0;
    for (std::int32_t r = 0; r < p.count;) {
        const std::int8_t op = p.op[static_cast<std::size_t>(r)];
        if (op != kNumber && isOperator(op)) {
            if (w == 0 || r + 1 >= p.count || !p.IsNumber(w - 1) || !p.IsNumber(r + 1)) {
                throw ValueFault();
            }
            p.At(w - 1) = apply(op, p.At(w - 1), p.At(r + 1));
            r += 2;
        } else {
            p.Copy(w++, r++);
        }
    }
    p.count = w;
}

double ApplyPower(std::int8_t, double base, double exponent) {
    // A negative base keeps its sign outside the power: -(|b| ^ e).
    if (base < 0.0) return -Finite(mathlib::Pow(std::fabs(base), exponent));
    return Finite(mathlib::Pow(base, exponent));
}

double ApplyProduct(std::int8_t op, double left, double right) {
    if (op == kTimes) return Finite(left * right);
    if (right == 0.0) throw ValueFault();
    return Finite(left / right);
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
// from the left; r moves past them. Fails where an operand is an operator.
[[gnu::always_inline]] inline double PowerOperand(Program& p, std::int32_t& r) {
    if (r >= p.count || !p.IsNumber(r)) throw ValueFault();
    double x = p.At(r++);
    if (p.powers == 0) return x;
    while (r < p.count && IsPower(p.op[static_cast<std::size_t>(r)])) {
        if (r + 1 >= p.count || !p.IsNumber(r + 1)) throw ValueFault();
        x = ApplyPower(kPower, x, p.At(r + 1));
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
template <bool kSum>
double ApplyPowersAndProducts(Program& p) {
    std::int32_t w = 0;
    double total = 0.0;
    for (std::int32_t r = 0; r < p.count;) {
        const std::int8_t op = p.op[static_cast<std::size_t>(r)];
        if (op != kNumber) {
            if (IsPower(op) || IsProduct(op)) throw ValueFault();  // a word operator is left
            p.Copy(w++, r++);
            continue;
        }
        double x = PowerOperand(p, r);
        while (r < p.count && IsProduct(p.op[static_cast<std::size_t>(r)])) {
            const std::int8_t product = p.op[static_cast<std::size_t>(r++)];
            x = ApplyProduct(product, x, PowerOperand(p, r));
        }
        if constexpr (kSum) {
            total = Finite(total + x);
        } else {
            p.SetNumber(w++, x);
        }
    }
    p.count = w;
    return total;
}

// The word operators work on Int32s; their results, whole numbers, stay exact as Doubles.
double ApplyWord(std::int8_t op, double left, double right) {
    return Entry(op).word(Value(left), Value(right)).integer();
}

// Pass 4: sum {word sum}. Each run of adjacent numbers becomes its sum; an empty run (before,
// between or after word operators) becomes 0. Leaves 2n + 1 items for n word operators.
void AddRuns(Program& p) {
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
        for (; r < p.count && p.IsNumber(r); ++r) sum = Finite(sum + p.At(r));
        p.SetNumber(w++, sum);
    }
    const std::int32_t length = 2 * operators + 1;
    if (length > kCapacity) throw ValueFault();
    // Spread right to left into s0 t1 s1 ... tn sn, filling empty runs with 0. The output is
    // the input with zeros inserted, so no unread item is overwritten.
    std::int32_t from = w - 1;
    for (std::int32_t to = length - 1; to >= 0; --to) {
        if (to % 2 == 0 && !(from >= 0 && p.IsNumber(from))) {
            p.SetNumber(to, 0.0);
        } else {
            p.Copy(to, from--);
        }
    }
    p.count = length;
}

// Pass 6: the sum of what is left, as a Double; 0 for an empty program.
double Total(Program& p) {
    double total = 0.0;
    for (std::int32_t r = 0; r < p.count; ++r) {
        if (!p.IsNumber(r)) throw ValueFault();
        total = Finite(total + p.At(r));
    }
    return total;
}

// The passes over a whole program.
double EvaluateProgram(ConstTokenList t, std::int32_t count) {
    Program p;
    FoldSigns(t, count, p);
    // Without word operators the program is one run, and adding it up in pass 6 gives what
    // passes 4 and 6 give together: a run's sum, which starts from 0, is never -0, so adding
    // it to 0 once more changes nothing. Skipping pass 4 saves about 55 instructions (3%) on
    // the worked example; adding in the pass of the products, about 10 a product.
    if (p.words == 0) {
        return p.powers > 0 || p.products > 0 ? ApplyPowersAndProducts<true>(p) : Total(p);
    }
    if (p.powers > 0 || p.products > 0) ApplyPowersAndProducts<false>(p);
    AddRuns(p);
    ApplyInfix(
        p, [](std::int8_t) { return true; }, ApplyWord);
    return Total(p);
}

}  // namespace

Value detail::EvaluatePasses(ConstTokenList SymbolReferences, std::int32_t TotalCount,
                             bool& ReportError) {
    const ConstTokenList t = SymbolReferences;
    try {
        if (TotalCount > kCapacity) throw ValueFault();
        const double total = EvaluateProgram(t, TotalCount);
        ReportError = false;
        return Value(total);
    } catch (const ValueFault&) {
        ReportError = true;
        return Value();
    }
}

}  // namespace tallyline::math
