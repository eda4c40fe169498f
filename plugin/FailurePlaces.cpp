/*
 * Turns a failure in the evaluator's passes into a kind and the range of text that shows it.
 * Functions such as FailPower and FailWord choose the kind and end in Fail, which records and
 * throws; RecordOperand only records, for a pass that returns instead. Both routes write through
 * `first`, which keeps the earliest failure.
 */
#include "plugin/FailurePlaces.h"

#include <string_view>

#include "plugin/SymbolTable.h"
#include "values/NumberText.h"
#include "values/Operations.h"

namespace tallyline::math {

TextRange Places::Through(const Items& where, std::int32_t item, std::int32_t count) {
    // Operands and operators alternate, so steps of 2 pass over the operators; if each operand
    // from here on is a gap, the last one's empty place is returned.
    std::int32_t k = item;
    while (where[k].from == where[k].to && k + 2 < count) k += 2;
    return where[k];
}

TextRange Places::NumberAndNode() const {
    const auto isSign = [&](std::size_t k) {
        const Value& token = level.before[k];
        if (token.kind() != Value::Kind::Text) return false;
        const std::int32_t symbol = SymbolIndexOf(token.text());
        return symbol >= 0 && Entry(symbol).role == Role::Sign;
    };
    std::size_t k = level.before.size() - 1;  // the number
    while (k > 0 && isSign(k - 1)) --k;
    // In 1+2(3) the walk back stops at the +, which belongs to the 1, so the place is 2(3); in
    // 1+-2(3) only the + is dropped, leaving -2(3).
    if (k + 1 < level.before.size() && k > 0 && !SignOpensPlace(IsNumeric(level.before[k - 1]))) {
        ++k;
    }
    return Join(level.beforePlaces[k], level.level);
}

void Places::Record(Failure kind, TextRange range, std::string_view function) const {
    if (first && !first->has_value()) *first = FailureAt{kind, range, function};
}

void Places::Fail(Failure kind, TextRange range, std::string_view function) const {
    Record(kind, range, function);
    throw ValueFault();
}

void Places::RecordOperand(std::string_view text, TextRange token, TextRange place) const {
    // The top level has no exit symbol, so a stray one is part of an operand there.
    if (const std::size_t stray = text.find(kCloseBracket); stray != std::string_view::npos) {
        Record(Failure::UnopenedBracket,
               {token.from + stray, token.from + stray + kCloseBracket.size()});
        return;
    }
    Record(HasNumberShape(text) ? Failure::TooLarge : Failure::NotANumber, place);
}

void Places::FailPower(double base, double exponent, TextRange range) const {
    // As IEEE 754 signals it: zero to a negative power is a division by zero.
    Fail(base == 0.0 && exponent < 0.0 ? Failure::DivisionByZero : Failure::TooLarge, range);
}

void Places::FailWord(double left, double right, TextRange range) const {
    // The conversions are repeated only for their throw, which tells an operand out of range from
    // a zero divisor.
    try {
        (void)ToInt32(Value(left));
        (void)ToInt32(Value(right));
    } catch (const ValueFault&) {
        Fail(Failure::OutsideInt32, range);
    }
    // Both operands are Int32s, so only MOD's division by zero is left.
    Fail(Failure::DivisionByZero, range);
}

void Places::FailFunction(std::int32_t function, double x, TextRange range) const {
    const SymbolEntry& entry = Entry(function);
    // A function without a domain test, or an x inside the domain, leaves TooLarge.
    const bool outside = entry.defined != nullptr && !entry.defined(x);
    Fail(outside ? Failure::OutsideDomain : Failure::TooLarge, range, entry.text);
}

}  // namespace tallyline::math
