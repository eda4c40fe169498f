#include "plugin/EvaluateTokens.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "plugin/SymbolTable.h"
#include "values/NumberText.h"
#include "values/Operations.h"
#include "values/ValueFault.h"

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
    std::array<std::int8_t, kCapacity> op;  // a Symbol, or kNumber; set for items below count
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
};

bool IsInfix(std::int32_t symbol) {
    return (symbol >= kTimes && symbol <= kXor) || symbol == kEqv || symbol == kImp;
}

// What pass 1 reads a token as, in the operator entry of its item before the signs are folded:
// a Symbol, kNumber (with its number), or one of these.
constexpr std::int8_t kEmptyToken = -2;  // counts as 0 but is no number next to a number
constexpr std::int8_t kNoNumber = -3;    // a Text that is neither a symbol nor numeric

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

// Item r becomes token r as it reads.
void Classify(const Value& token, std::int32_t r, Program& p) {
    auto& op = p.op[static_cast<std::size_t>(r)];
    switch (token.kind()) {
        case Value::Kind::Double:
            p.SetNumber(r, token.number());
            return;
        case Value::Kind::Int32:
            p.SetNumber(r, token.integer());
            return;
        case Value::Kind::Text: {
            const std::string_view text = token.text();
            const std::int32_t symbol = BeginsNumber(text) ? -1 : SymbolIndexOf(text);
            if (symbol >= 0) {
                op = static_cast<std::int8_t>(symbol);
            } else if (const std::optional<double> plain = ParsePlainDecimal(text)) {
                p.SetNumber(r, *plain);
            } else if (const std::optional<double> number = ParseOtherNumber(text)) {
                p.SetNumber(r, *number);
            } else {
                op = kNoNumber;
            }
            return;
        }
        case Value::Kind::Empty:
            break;
    }
    op = kEmptyToken;
}

// Pass 1: {sign} operand | infix. Reads every token, then folds each "+" and "-" into the
// operand after it, checks that no two numbers stand side by side, and that every operand is
// a number. An Empty token, which the engine never stores, counts as 0. Items are written at
// or below the one being read, so the program is rewritten in place.
void FoldSigns(ConstTokenList t, std::int32_t count, Program& p) {
    for (std::int32_t r = 0; r < count; ++r) Classify(t[static_cast<std::size_t>(r)], r, p);
    double sign = 1.0;
    std::int32_t w = 0;
    for (std::int32_t r = 0; r < count; ++r) {
        const bool last = r == count - 1;
        const std::int8_t code = p.op[static_cast<std::size_t>(r)];
        if (code == kNumber && !last && p.IsNumber(r + 1)) throw ValueFault();
        if (code == kPlus || code == kMinus) {
            if (last) throw ValueFault();
            if (code == kMinus) sign = -sign;
            continue;
        }
        if (code >= 0 && IsInfix(code)) {
            if (r == 0 || last) throw ValueFault();
            ++(code == kPower ? p.powers
                              : (code == kTimes || code == kDivide ? p.products : p.words));
            p.op[static_cast<std::size_t>(w++)] = code;
        } else {
            // A function name without its bracket, or any other Text that is no number, fails.
            if (code >= 0 || code == kNoNumber) throw ValueFault();
            p.SetNumber(w++, code == kNumber ? p.At(r) * sign : 0.0 * sign);
        }
        sign = 1.0;
    }
    p.count = w;
}

// Passes 2, 3 and 5: value {op value}, grouped from the left. The value kept last is the left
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
    if (base < 0.0) return -Finite(std::pow(std::fabs(base), exponent));
    return Finite(std::pow(base, exponent));
}

double ApplyProduct(std::int8_t op, double left, double right) {
    if (op == kTimes) return Finite(left * right);
    if (right == 0.0) throw ValueFault();
    return Finite(left / right);
}

// The word operators work on Int32s; their results, whole numbers, stay exact as Doubles.
double ApplyWord(std::int8_t op, double left, double right) {
    const Value l(left);
    const Value r(right);
    switch (op) {
        case kAnd:
            return And(l, r).integer();
        case kOr:
            return Or(l, r).integer();
        case kMod:
            return Mod(l, r).integer();
        case kXor:
            return Xor(l, r).integer();
        case kEqv:
            return Eqv(l, r).integer();
        default:
            return Imp(l, r).integer();
    }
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
    if (p.powers)
        ApplyInfix(
            p, [](std::int8_t op) { return op == kPower; }, ApplyPower);
    if (p.products) {
        ApplyInfix(
            p, [](std::int8_t op) { return op == kTimes || op == kDivide; }, ApplyProduct);
    }
    AddRuns(p);
    if (p.words)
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
