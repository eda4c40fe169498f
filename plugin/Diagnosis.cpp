#include "plugin/Diagnosis.h"

#include <tallyline/values/ValueFault.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "plugin/EvaluateTokens.h"
#include "plugin/FinalizeLevel.h"
#include "plugin/OneValueFunction.h"
#include "plugin/SymbolTable.h"
#include "values/MathLibrary.h"
#include "values/NumberText.h"
#include "values/Operations.h"
#include "values/Text.h"

namespace tallyline::math {

namespace {

using tallyline::detail::ByteRange;

constexpr std::size_t kSlots = TokenList::extent;  // a level's tokens, as the engine holds them
constexpr std::int32_t kMostNested = 1000;         // the engine's nesting bound

// The first failure of the text, in bytes, thrown to leave every level open at once.
struct Fault {
    Fault(Failure k, ByteRange r, std::string_view f = {}, bool p = true)
        : kind(k), range(r), function(f), pinned(p) {}
    Failure kind;
    ByteRange range;
    std::string_view function;
    bool pinned;
};

using Item = tallyline::detail::DiagnosisItem;

ByteRange Join(ByteRange a, ByteRange b) {
    return {a.from, b.to};
}

// The non-symbols the plug-in hands its engine, in its order.
constexpr std::string_view kNonSymbols[] = {"\t", "\r\n", " "};

// One level of the resolution: its tokens from slot `base` of the space, and its bracket.
struct Level {
    std::size_t base = 0;
    std::size_t count = 0;
    std::size_t pending = 0;  // where the operand text not yet stored begins
    bool nested = false;
    std::size_t open = 0;  // the byte of its "(" when nested
};

class Pass {
public:
    Pass(std::string_view text, tallyline::detail::DiagnosisSpace& space)
        : text_(text), space_(space), items_(space.items) {}

    // The value of the text, as the plug-in's engine and handler give it; throws the Fault
    // where they fail.
    double Run() {
        if (text_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            throw Fault{Failure::TextTooLong, {0, 0}};
        }
        Level top;
        Value parent;
        Value result;
        RunLevel(top, parent, {}, result);
        return result.number();
    }

private:
    std::string_view text_;
    tallyline::detail::DiagnosisSpace& space_;
    std::size_t at_ = 0;
    std::int32_t nested_ = 0;
    std::vector<Item>& items_;

    Value& SlotOf(const Level& level, std::size_t k) { return space_.slots[level.base + k]; }
    ByteRange& RangeOf(const Level& level, std::size_t k) { return space_.ranges[level.base + k]; }

    // Room for a level's 512 slots from `base`.
    void Reserve(std::size_t base) {
        if (space_.slots.size() < base + kSlots) {
            space_.slots.resize(base + kSlots);
            space_.ranges.resize(base + kSlots);
        }
    }

    // The break symbol that stands at byte `at`, first in the list's order; -1 for none.
    std::int32_t BreakAt(std::size_t at) const {
        for (std::size_t k = 0; k < SymbolTable.size(); ++k) {
            const std::string_view symbol = SymbolTable[k];
            if (text_.size() - at >= symbol.size() &&
                EqualIgnoringCase(text_.substr(at, symbol.size()), symbol)) {
                return static_cast<std::int32_t>(k);
            }
        }
        return -1;
    }
    std::size_t NonSymbolAt(std::size_t at) const {
        for (const std::string_view symbol : kNonSymbols) {
            if (text_.substr(at, symbol.size()) == symbol) return symbol.size();
        }
        return 0;
    }

    void Store(Level& level, Value token, ByteRange range) {
        if (level.count >= kSlots) throw Fault{Failure::TooManyTokens, range};
        SlotOf(level, level.count) = std::move(token);
        RangeOf(level, level.count) = range;
        ++level.count;
    }
    // An operand as the engine stores it, a Text. One too long to be kept inside its Value, which
    // the handler only reads as a number or finds none, as a token that the handler takes alike
    // without a copy on the heap: a Double for a number but zero, "0" for zero (a Double 0 would
    // count as empty in front of a bracket), "?" for any other text (an operand text is never a
    // symbol: the scanner took those).
    void StoreOperand(Level& level, std::size_t to) {
        const std::size_t from = level.pending;
        if (from >= to) return;
        const std::string_view text = text_.substr(from, to - from);
        if (text.size() <= Value::kShortText) {
            Store(level, Value::FromText(text), {from, to});
        } else if (const std::optional<double> number = ParseNumber(text)) {
            Store(level, *number != 0.0 ? Value(*number) : Value("0"), {from, to});
        } else {
            Store(level, Value("?"), {from, to});
        }
    }

    // The level from at_ up to its ")" (nested) or the end of the text; its result in `result`,
    // and `parent` as the handler leaves it.
    void RunLevel(Level& level, Value& parent, ByteRange parentRange, Value& result) {
        Reserve(level.base);
        level.pending = at_;
        for (;;) {
            if (at_ >= text_.size()) {
                if (level.nested)
                    throw Fault{Failure::UnclosedBracket, {level.open, level.open + 1}};
                Complete(level, parent, parentRange, {0, text_.size()}, result);
                return;
            }
            if (level.nested && text_[at_] == ')') {
                StoreOperand(level, at_);
                ++at_;
                Complete(level, parent, parentRange, {level.open, at_}, result);
                return;
            }
            if (const std::int32_t symbol = BreakAt(at_); symbol >= 0) {
                StoreOperand(level, at_);
                const std::size_t end = at_ + SymbolTable[static_cast<std::size_t>(symbol)].size();
                Store(level, Value::FromText(SymbolTable[static_cast<std::size_t>(symbol)]),
                      {at_, end});
                at_ = level.pending = end;
                continue;
            }
            if (text_[at_] == '(') {
                OpenBracket(level);
                continue;
            }
            if (const std::size_t bytes = NonSymbolAt(at_); bytes > 0) {
                StoreOperand(level, at_);
                at_ = level.pending = at_ + bytes;
                continue;
            }
            const std::size_t step = CharBytes(text_, at_);
            if (level.nested && at_ + step >= text_.size()) {
                throw Fault{Failure::UnclosedBracket, {level.open, level.open + 1}};
            }
            at_ += step;
            if (at_ == text_.size()) {
                StoreOperand(level, at_);
                Complete(level, parent, parentRange, {0, text_.size()}, result);
                return;
            }
        }
    }

    // A bracket opens at at_: the operand text before it is stored, the token in front of it
    // becomes its parent, and its level is resolved; the parent goes back in place and the
    // result, unless Empty, follows it.
    void OpenBracket(Level& level) {
        const std::size_t open = at_;
        if (level.pending < open) {
            if (level.count >= kSlots) throw Fault{Failure::TooManyTokens, {level.pending, open}};
            StoreOperand(level, open);
        }
        ++at_;
        Value parent;
        ByteRange parentRange{open, open};
        if (level.count > 0) {
            parent = SlotOf(level, level.count - 1);
            parentRange = RangeOf(level, level.count - 1);
        }
        if (nested_ >= kMostNested) throw Fault{Failure::NestedTooDeep, {open, open + 1}};
        Level child;
        child.base = level.base + level.count + 1;
        child.nested = true;
        child.open = open;
        ++nested_;
        Value result;
        RunLevel(child, parent, parentRange, result);
        --nested_;
        const ByteRange bracket{open, at_};
        if (level.count >= kSlots) throw Fault{Failure::TooManyTokens, bracket};
        if (level.count > 0) {
            Value& before = SlotOf(level, level.count - 1);
            // A function's value stands for the whole call.
            if (before.kind() != parent.kind()) {
                RangeOf(level, level.count - 1) = Join(parentRange, bracket);
            }
            before = parent;
        }
        if (!result.IsEmpty()) Store(level, std::move(result), bracket);
        level.pending = at_;
    }

    // The level's Finalize, as the handler does it; a failure is named here.
    void Complete(Level& level, Value& parent, ByteRange parentRange, ByteRange bracket,
                  Value& result) {
        const Value before = parent;
        TokenList tokens(space_.slots.data() + level.base, kSlots);
        bool reported = false;
        FinalizeLevel(SymbolNamed(parent), tokens, static_cast<std::int32_t>(level.count), result,
                      reported, parent);
        if (reported) throw Name(level, before, parentRange, bracket);
        Clear(level);
    }

    void Clear(const Level& level) {
        for (std::size_t k = 0; k < level.count; ++k) SlotOf(level, k) = Value();
    }

    // Why a level failed: its function, the number in front of it, or its tokens.
    Fault Name(const Level& level, const Value& parent, ByteRange parentRange, ByteRange bracket) {
        const std::int32_t symbol = SymbolNamed(parent);
        if (symbol >= 0 && Entry(symbol).role == Role::Function) {
            bool failed = false;
            TokenList tokens(space_.slots.data() + level.base, kSlots);
            const Value value =
                EvaluateTokens(tokens, static_cast<std::int32_t>(level.count), failed);
            if (failed) return NameTokens(level, bracket);
            const double x = value.number();
            const ByteRange call = Join(parentRange, bracket);
            const std::string_view name = Entry(symbol).text;
            const double y = Unchecked(symbol, x);
            if (std::isnan(y) || (symbol == kLog && x <= 0.0)) {
                return {Failure::OutsideDomain, call, name};
            }
            return {Failure::TooLarge, call, name, !std::isfinite(y)};
        }
        if (symbol < 0 && NotEqualEmpty(parent) && IsNumeric(parent)) {
            return {Failure::AdjacentOperands, Join(parentRange, bracket)};
        }
        return NameTokens(level, bracket);
    }

    // The token evaluator's passes again, over items that keep their place in the text, to
    // find the first that fails.
    Fault NameTokens(const Level& level, ByteRange bracket) {
        try {
            EvaluateItems(level);
        } catch (const Fault& fault) {
            return fault;
        }
        return {Failure::NotANumber, bracket, {}, false};
    }

    void EvaluateItems(const Level& level) {
        items_.clear();
        int powers = 0;
        int products = 0;
        int words = 0;
        double sign = 1.0;
        bool afterNumber = false;
        ByteRange lastNumber;
        for (std::size_t r = 0; r < level.count; ++r) {
            const bool last = r + 1 == level.count;
            const Value& token = space_.slots[level.base + r];
            const ByteRange range = space_.ranges[level.base + r];
            std::int32_t symbol = -1;
            std::optional<double> number;
            if (token.kind() == Value::Kind::Double) {
                number = token.number();
            } else if (token.kind() == Value::Kind::Text) {
                symbol = SymbolIndexOf(token.text());
                if (symbol < 0) number = ParseNumber(token.text());
            }
            if (number && afterNumber) {
                throw Fault{Failure::AdjacentOperands, Join(lastNumber, range)};
            }
            afterNumber = number.has_value();
            if (symbol >= 0) {
                const Role role = Entry(symbol).role;
                if (role == Role::Sign) {
                    if (last) throw Fault{Failure::MissingOperand, range};
                    if (symbol == kMinus) sign = -sign;
                    continue;
                }
                if (role == Role::Function) throw Fault{Failure::FunctionWithoutBracket, range};
                if (r == 0 || last) throw Fault{Failure::MissingOperand, range};
                ++(role == Role::Power ? powers : (role == Role::Product ? products : words));
                items_.push_back({static_cast<std::int8_t>(symbol), 0.0, range});
            } else if (number) {
                items_.push_back({-1, *number * sign, range});
                lastNumber = range;
            } else {
                const std::string_view text = text_.substr(range.from, range.to - range.from);
                if (const std::size_t close = text.find(')'); close != std::string_view::npos) {
                    throw Fault{Failure::UnopenedBracket,
                                {range.from + close, range.from + close + 1}};
                }
                throw Fault{Failure::NotANumber, range};
            }
            sign = 1.0;
        }
        // Without word operators the products are added up as they are made, as the passes do.
        if (words == 0) {
            if (powers > 0 || products > 0) {
                PowersAndProducts(true);
            } else {
                Total();
            }
            return;
        }
        if (powers > 0 || products > 0) PowersAndProducts(false);
        AddRuns();
        Words();
        Total();
    }

    // The operand at item r with the powers after it folded in; r moves past them.
    Item PowerOperand(std::size_t& r) {
        if (r >= items_.size() || !items_[r].IsNumber()) {
            throw Fault{Failure::MissingOperand, items_[r - 1].range};
        }
        Item x = items_[r++];
        while (r < items_.size() && items_[r].op == kPower) {
            if (r + 1 >= items_.size() || !items_[r + 1].IsNumber()) {
                throw Fault{Failure::MissingOperand, items_[r].range};
            }
            const Item& e = items_[r + 1];
            const ByteRange range = Join(x.range, e.range);
            const double y =
                x.x < 0.0 ? -mathlib::Pow(std::fabs(x.x), e.x) : mathlib::Pow(x.x, e.x);
            if (!std::isfinite(y)) {
                throw Fault{x.x == 0.0 && e.x < 0.0 ? Failure::DivisionByZero : Failure::TooLarge,
                            range};
            }
            x = {-1, y, range};
            r += 2;
        }
        return x;
    }

    static bool IsProduct(std::int8_t op) { return op == kTimes || op == kDivide; }

    // Powers and products; with `sum` (no word operators) the products are added up as well,
    // in the order the passes add them.
    void PowersAndProducts(bool sum) {
        std::vector<Item>& out = space_.scratch;
        out.clear();
        double total = 0.0;
        for (std::size_t r = 0; r < items_.size();) {
            const Item& item = items_[r];
            if (!item.IsNumber()) {
                if (item.op == kPower || IsProduct(item.op)) {
                    throw Fault{Failure::MissingOperand, item.range};
                }
                out.push_back(items_[r++]);
                continue;
            }
            Item x = PowerOperand(r);
            while (r < items_.size() && IsProduct(items_[r].op)) {
                const std::int8_t product = items_[r++].op;
                const Item y = PowerOperand(r);
                const ByteRange range = Join(x.range, y.range);
                if (product == kDivide && y.x == 0.0) throw Fault{Failure::DivisionByZero, range};
                const double z = product == kTimes ? x.x * y.x : x.x / y.x;
                if (!std::isfinite(z)) throw Fault{Failure::TooLarge, range};
                x = {-1, z, range};
            }
            if (sum) {
                total += x.x;
                if (!std::isfinite(total)) {
                    throw Fault{Failure::TooLarge, Join(items_.front().range, x.range)};
                }
                continue;
            }
            out.push_back(x);
        }
        items_.swap(out);
    }

    // Each run of numbers becomes its sum; an empty run before, between or after the word
    // operators becomes 0.
    void AddRuns() {
        std::vector<Item>& out = space_.scratch;
        out.clear();
        for (std::size_t r = 0; r < items_.size();) {
            if (!items_[r].IsNumber()) {
                if (out.empty() || !out.back().IsNumber()) {
                    out.push_back({-1, 0.0, {items_[r].range.from, items_[r].range.from}});
                }
                out.push_back(items_[r++]);
                continue;
            }
            Item sum{-1, 0.0, items_[r].range};
            for (; r < items_.size() && items_[r].IsNumber(); ++r) {
                sum.x += items_[r].x;
                sum.range.to = items_[r].range.to;
                if (!std::isfinite(sum.x)) throw Fault{Failure::TooLarge, sum.range};
            }
            out.push_back(sum);
        }
        if (!out.empty() && !out.back().IsNumber()) {
            out.push_back({-1, 0.0, {out.back().range.to, out.back().range.to}});
        }
        if (out.size() > kSlots) {
            throw Fault{Failure::TooManyTokens, Join(items_.front().range, items_.back().range)};
        }
        items_.swap(out);
    }

    // The word operators from the left, on 32-bit integers.
    void Words() {
        Item x = items_.front();
        for (std::size_t r = 1; r + 1 < items_.size(); r += 2) {
            const std::int8_t op = items_[r].op;
            const Item& y = items_[r + 1];
            const ByteRange range = Join(x.range, y.range);
            const auto int32 = [&](double v) {
                try {
                    return std::optional<std::int32_t>(ToInt32(Value(v)));
                } catch (const ValueFault&) {
                    return std::optional<std::int32_t>();
                }
            };
            const std::optional<std::int32_t> left = int32(x.x);
            const std::optional<std::int32_t> right = int32(y.x);
            if (!left || !right) throw Fault{Failure::OutsideInt32, range};
            if (op == kMod && *right == 0) throw Fault{Failure::DivisionByZero, range};
            x = {-1, static_cast<double>(Entry(op).word(Value(x.x), Value(y.x)).integer()), range};
        }
        items_.assign(1, x);
    }

    void Total() {
        double total = 0.0;
        for (const Item& item : items_) {
            if (!item.IsNumber()) throw Fault{Failure::MissingOperand, item.range};
            total += item.x;
            if (!std::isfinite(total)) {
                throw Fault{Failure::TooLarge, Join(items_.front().range, item.range)};
            }
        }
    }
};

}  // namespace

Diagnosis Diagnose(std::string_view text, tallyline::detail::DiagnosisSpace& space) {
    Diagnosis diagnosis;
    Pass pass(text, space);
    try {
        diagnosis.value = pass.Run();
        return diagnosis;
    } catch (const Fault& fault) {
        diagnosis.failed = true;
        diagnosis.pinned = fault.pinned;
        const std::size_t from = std::min(fault.range.from, text.size());
        const std::size_t to = std::min(std::max(fault.range.to, from), text.size());
        diagnosis.report = {fault.kind, Length(text.substr(0, from)),
                            Length(text.substr(from, to - from)), fault.function};
    }
    for (Value& slot : space.slots) slot = Value();
    return diagnosis;
}

}  // namespace tallyline::math
