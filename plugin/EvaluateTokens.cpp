#include "plugin/EvaluateTokens.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "plugin/SymbolTable.h"
#include "values/NumberText.h"
#include "values/Operations.h"
#include "values/Text.h"
#include "values/ValueFault.h"

namespace tallyline::math {

namespace {

// The passes rewrite the list in place, each from slot 0 up. Passes 1 to 5 return the number
// of tokens they leave; pass 6 returns the total. Any failure throws ValueFault.

constexpr std::int32_t kSlots = static_cast<std::int32_t>(std::tuple_size_v<TokenList>);

// The symbol table index of a Text token, or -1.
std::int32_t SymbolIndex(const Value& token) {
    return token.kind() == Value::Kind::Text ? SymbolIndexOf(token.text()) : -1;
}

bool IsOneOf(std::int32_t index, std::initializer_list<Symbol> symbols) {
    return std::find(symbols.begin(), symbols.end(), index) != symbols.end();
}

bool IsInfix(std::int32_t index) {
    return (index >= kTimes && index <= kXor) || index == kEqv || index == kImp;
}

// The token's number when it passes the numeric test.
std::optional<double> NumberIn(const Value& token) {
    switch (token.kind()) {
        case Value::Kind::Double:
            return token.number();
        case Value::Kind::Int32:
            return token.integer();
        case Value::Kind::Text:
            return ParseNumber(token.text());
        case Value::Kind::Empty:
            break;
    }
    return std::nullopt;
}

void MoveDown(TokenList& t, std::int32_t to, std::int32_t from) {
    if (to != from) t[static_cast<std::size_t>(to)] = std::move(t[static_cast<std::size_t>(from)]);
}

Value& At(TokenList& t, std::int32_t slot) {
    if (slot < 0 || slot >= kSlots) throw ValueFault();
    return t[static_cast<std::size_t>(slot)];
}

// How many infix operators of each pass the list holds after pass 1; a pass with none has
// nothing to do.
struct Operators {
    int powers = 0;
    int products = 0;
    int words = 0;
};

// A token as pass 1 sees it: the symbol it is, or else its number if it has one.
struct Reading {
    std::int32_t symbol = -1;
    std::optional<double> number;
};

Reading Read(const Value& token) {
    Reading reading{SymbolIndex(token), std::nullopt};
    if (reading.symbol < 0) reading.number = NumberIn(token);  // no symbol is numeric
    return reading;
}

// Pass 1: {sign} operand | infix. Folds each "+" and "-" into the operand after it, checks
// that no two numbers stand side by side, and turns operand texts into Doubles.
std::int32_t FoldSigns(TokenList& t, std::int32_t count, Operators& operators) {
    std::int32_t w = 0;
    double sign = 1.0;
    Reading next = count > 0 ? Read(t[0]) : Reading{};
    for (std::int32_t r = 0; r < count; ++r) {
        const bool last = r == count - 1;
        const Reading current = next;
        next = last ? Reading{} : Read(t[static_cast<std::size_t>(r + 1)]);
        if (current.number && next.number) throw ValueFault();
        const std::int32_t symbol = current.symbol;
        if (symbol == kPlus || symbol == kMinus) {
            if (last) throw ValueFault();
            if (symbol == kMinus) sign = -sign;
            continue;
        }
        if (IsInfix(symbol)) {
            if (r == 0 || last) throw ValueFault();
            ++(symbol == kPower ? operators.powers
                                : (symbol == kTimes || symbol == kDivide ? operators.products
                                                                         : operators.words));
            MoveDown(t, w++, r);
            sign = 1.0;
            continue;
        }
        const Value& token = t[static_cast<std::size_t>(r)];
        if (token.kind() == Value::Kind::Text && !current.number) throw ValueFault();
        const double operand = current.number ? *current.number : ToNumber(token);
        t[static_cast<std::size_t>(w++)] = Value(operand * sign);
        sign = 1.0;
    }
    return w;
}

// Passes 2, 3 and 5: value {op value}, grouped from the left. The value kept last is the left
// operand, so a chain of one pass's operators folds from left to right.
template <typename Apply>
std::int32_t ApplyInfix(TokenList& t, std::int32_t count, std::initializer_list<Symbol> ops,
                        Apply apply) {
    std::int32_t w = 0;
    for (std::int32_t r = 0; r < count;) {
        const std::int32_t symbol = SymbolIndex(t[static_cast<std::size_t>(r)]);
        if (symbol >= 0 && IsOneOf(symbol, ops)) {
            if (r + 1 >= count) throw ValueFault();
            Value& left = At(t, w - 1);
            left = apply(symbol, left, t[static_cast<std::size_t>(r + 1)]);
            r += 2;
        } else {
            MoveDown(t, w++, r++);
        }
    }
    return w;
}

Value ApplyPower(std::int32_t, const Value& base, const Value& exponent) {
    // A negative base keeps its sign outside the power: -(|b| ^ e).
    if (LessThan(base, Value(std::int32_t{0}))) return Negate(Power(Abs(base), exponent));
    return Power(base, exponent);
}

Value ApplyProduct(std::int32_t symbol, const Value& left, const Value& right) {
    return symbol == kDivide ? Divide(left, right) : Multiply(left, right);
}

Value ApplyWord(std::int32_t symbol, const Value& left, const Value& right) {
    switch (symbol) {
        case kAnd:
            return And(left, right);
        case kOr:
            return Or(left, right);
        case kMod:
            return Mod(left, right);
        case kXor:
            return Xor(left, right);
        case kEqv:
            return Eqv(left, right);
        default:
            return Imp(left, right);
    }
}

double Checked(double x) {
    if (!std::isfinite(x)) throw ValueFault();
    return x;
}

// Pass 4: sum {word sum}. Each run of adjacent Doubles becomes its sum; an empty run (before,
// between or after word operators) becomes 0. Returns 2n + 1 for n word operators.
std::int32_t AddRuns(TokenList& t, std::int32_t count) {
    if (count <= 1) return count;
    // Collapse each run onto its first slot; the list only shrinks here.
    std::int32_t w = 0;
    std::int32_t operators = 0;
    for (std::int32_t r = 0; r < count;) {
        if (t[static_cast<std::size_t>(r)].kind() != Value::Kind::Double) {
            MoveDown(t, w++, r++);
            ++operators;
            continue;
        }
        double sum = 0.0;  // added from the left, as the run stands
        for (; r < count && t[static_cast<std::size_t>(r)].kind() == Value::Kind::Double; ++r) {
            sum = Checked(sum + t[static_cast<std::size_t>(r)].number());
        }
        t[static_cast<std::size_t>(w++)] = Value(sum);
    }
    const std::int32_t length = 2 * operators + 1;
    if (length > kSlots) throw ValueFault();
    // Spread right to left into s0 t1 s1 ... tn sn, filling empty runs with 0. The output is
    // the input with zeros inserted, so no unread slot is overwritten.
    std::int32_t from = w - 1;
    for (std::int32_t to = length - 1; to >= 0; --to) {
        const bool sumSlot = to % 2 == 0;
        if (sumSlot &&
            !(from >= 0 && t[static_cast<std::size_t>(from)].kind() == Value::Kind::Double)) {
            t[static_cast<std::size_t>(to)] = Value(0.0);
            continue;
        }
        MoveDown(t, to, from--);
    }
    return length;
}

// Pass 6: the sum of what is left, as a Double; 0 for an empty list.
double Total(TokenList& t, std::int32_t count) {
    double total = 0.0;
    for (std::int32_t r = 0; r < count; ++r) {
        total = Checked(total + ToNumber(t[static_cast<std::size_t>(r)]));
    }
    return total;
}

// Empties, however the evaluation ends, the slots above the incoming tokens that pass 4 may
// have filled, so the engine need not sweep the list.
class SpareSlots {
public:
    SpareSlots(TokenList& t, std::int32_t count) : t_(t), from_(std::max(count, 0)) {}
    ~SpareSlots() {
        for (std::int32_t s = from_; s < high_; ++s) t_[static_cast<std::size_t>(s)] = Value();
    }
    void Used(std::int32_t count) { high_ = std::max(high_, count); }

private:
    TokenList& t_;
    std::int32_t from_;
    std::int32_t high_ = 0;
};

}  // namespace

Value EvaluateTokens(TokenList& SymbolReferences, std::int32_t TotalCount, bool& ReportError) {
    TokenList& t = SymbolReferences;
    SpareSlots spare(t, TotalCount);
    try {
        if (TotalCount > kSlots) throw ValueFault();
        if (TotalCount == 1 && t[0].kind() == Value::Kind::Double) {
            // A bracket or function value alone: every pass leaves it as it is.
            ReportError = false;
            return Value(Checked(0.0 + t[0].number()));
        }
        Operators operators;
        std::int32_t count = FoldSigns(t, TotalCount, operators);
        if (operators.powers) count = ApplyInfix(t, count, {kPower}, ApplyPower);
        if (operators.products) count = ApplyInfix(t, count, {kDivide, kTimes}, ApplyProduct);
        count = AddRuns(t, count);
        spare.Used(count);
        if (operators.words) {
            count = ApplyInfix(t, count, {kAnd, kOr, kMod, kXor, kEqv, kImp}, ApplyWord);
        }
        const double total = Total(t, count);
        ReportError = false;
        return Value(total);
    } catch (const ValueFault&) {
        ReportError = true;
        return Value();
    }
}

}  // namespace tallyline::math
