/*
 * Resolves a text by plain recursion, one call per bracket level, over a shared list of
 * characters. Within a level the outer loop starts a token at p and the inner loop moves j until a
 * symbol matches; the text from p up to j is then stored as an operand, and i counts the slots
 * filled. The exit symbol is tried first, then break, enter and non-symbols, and the first hit
 * decides. A level either completes by handing its slots to the owner or fails with the error flag
 * set and an Empty value.
 */
#include "engine/ReferenceResolver.h"

#include <array>
#include <memory>

#include "values/Text.h"

namespace tallyline::testing {

namespace {

struct Failure {};

enum class Kind { None, Exit, Break, Enter, Non };

std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> chars;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t bytes = CharBytes(text, at);
        chars.emplace_back(text.substr(at, bytes));
        at += bytes;
    }
    return chars;
}

}  // namespace

ReferenceResolver::ReferenceResolver(Lists lists, SymbolEngineEvents* owner)
    : lists_(std::move(lists)), owner_(owner) {}

Value ReferenceResolver::ExpressionResolver(std::string_view Expression, std::int32_t& SymbolReaded,
                                            bool& IsError, std::int32_t ExitNodeIndex,
                                            Value& ParentSymbol) {
    chars_ = Characters(Expression);
    return Resolve(0, SymbolReaded, IsError, ExitNodeIndex, ParentSymbol, 0);
}

// The level text is chars_[start..]; positions j are 1-based within it.
Value ReferenceResolver::Resolve(std::size_t start, std::int32_t& readed, bool& isError,
                                 std::int32_t exitIndex, Value& parent, int depth) {
    // The top level has depth 0, so 1000 nested levels below it are allowed and the next one
    // fails.
    if (depth > 1000) {
        isError = true;
        return Value();
    }
    auto storage = std::make_unique<std::array<Value, 512>>();  // a fresh list of its own
    TokenList slots(*storage);
    const auto n = static_cast<std::int32_t>(chars_.size() - start);
    std::int32_t i = 0;
    std::int32_t j = 1;
    // Lives for the whole level: a node at slot 0 has no token before it and is given what an
    // earlier node left here, or Empty.
    Value parentHolder;
    std::int32_t consumed = 0;
    Value result;

    const auto store = [&](std::int32_t slot, Value value) {
        if (slot < 0 || slot > 511) throw Failure();
        slots[static_cast<std::size_t>(slot)] = std::move(value);
    };
    // Stops at the end of the text, so a symbol cut short there compares as a shorter string and
    // does not match.
    const auto text = [&](std::int32_t from, std::int32_t count) {
        std::string part;
        for (std::int32_t k = from; k < from + count && k <= n; ++k) {
            part += chars_[start + static_cast<std::size_t>(k - 1)];
        }
        return part;
    };
    // SymbolAt: the part of the symbol's length at j, compared ignoring case.
    const auto at = [&](const std::string& symbol) {
        const std::int32_t length = Length(symbol);
        if (length == 0) return false;  // an empty entry never matches
        return EqualIgnoringCase(text(j, length), symbol);
    };
    const auto list = [](const std::optional<std::vector<std::string>>& kind) {
        if (!kind) throw Failure();  // reading entry 0 of a kind never set
        return &*kind;
    };
    // The flag is cleared before Finalize because the owner may raise it; without an owner the
    // result stays Empty.
    const auto complete = [&]() {
        isError = false;
        if (owner_) owner_->Finalize(slots, i, result, isError, parent);
    };

    try {
        for (;;) {
            const std::int32_t p = j;
            for (;;) {
                Kind kind = Kind::None;
                std::int32_t index = 0;
                std::int32_t length = 0;
                if (exitIndex != -1) {
                    const auto* exits = list(lists_.exits);
                    if (exitIndex < 0 || static_cast<std::size_t>(exitIndex) >= exits->size()) {
                        throw Failure();
                    }
                    if (at((*exits)[static_cast<std::size_t>(exitIndex)])) {
                        kind = Kind::Exit;
                        length = Length((*exits)[static_cast<std::size_t>(exitIndex)]);
                    }
                }
                const std::pair<const std::optional<std::vector<std::string>>*, Kind> kinds[] = {
                    {&lists_.breaks, Kind::Break},
                    {&lists_.enters, Kind::Enter},
                    {&lists_.nons, Kind::Non}};
                for (const auto& [entries, k] : kinds) {
                    // Stops before the next kind is looked up, so an unset kind fails only when
                    // the search gets that far.
                    if (kind != Kind::None) break;
                    const auto* symbols = list(*entries);
                    for (std::size_t e = 0; e < symbols->size(); ++e) {
                        if (at((*symbols)[e])) {
                            kind = k;
                            index = static_cast<std::int32_t>(e);
                            length = Length((*symbols)[e]);
                            break;
                        }
                    }
                }
                const bool pending = p < j;
                // An operand directly before an enter symbol is stored without the event, since it
                // serves the nested level as its parent.
                const auto storePending = [&](bool raise) {
                    store(i, Value(text(p, j - p)));
                    if (raise && owner_)
                        owner_->EnumSymbols(slots[static_cast<std::size_t>(i)], parent);
                    ++i;
                };
                if (kind == Kind::Exit) {
                    if (pending) storePending(true);
                    complete();
                    // Counts the exit symbol too: for "1+2)3", j is 4 and the length 1, which
                    // gives 4, and an enclosing level would resume at the 3.
                    readed = j + length - 1;
                    return result;
                }
                if (kind == Kind::Break) {
                    if (pending) storePending(true);
                    store(i, Value((*lists_.breaks)[static_cast<std::size_t>(index)]));
                    ++i;
                    j += length;
                    break;
                }
                if (kind == Kind::Enter) {
                    if (pending) storePending(false);
                    j += length;
                    if (i > 0) parentHolder = slots[static_cast<std::size_t>(i - 1)];
                    const std::size_t nested = start + static_cast<std::size_t>(std::min(j - 1, n));
                    Value node = Resolve(nested, consumed, isError, index, parentHolder, depth + 1);
                    // Even an Empty result needs a slot in range here, so a node after 512 tokens
                    // fails although its own level completed.
                    store(i, std::move(node));
                    if (isError) return Value();
                    // Writes back what the owner made of ParentSymbol, which is how a function
                    // name can turn into its value.
                    if (i > 0) slots[static_cast<std::size_t>(i - 1)] = parentHolder;
                    // An Empty result leaves i alone, and the next token takes the slot.
                    if (!slots[static_cast<std::size_t>(i)].IsEmpty()) ++i;
                    j += consumed;
                    break;
                }
                if (kind == Kind::Non) {
                    if (pending) storePending(true);
                    j += length;
                    break;
                }
                // The exit was already tried at this position, so on the last character or beyond
                // it can no longer come.
                if (exitIndex != -1 && j >= n) {
                    isError = true;
                    return Value();
                }
                if (j == n) {
                    store(i, Value(text(p, n - p + 1)));
                    if (owner_) owner_->EnumSymbols(slots[static_cast<std::size_t>(i)], parent);
                    ++i;
                    complete();
                    readed = j;
                    return result;
                }
                ++j;
                // True only when j already stood past the end, after a final symbol or in an empty
                // text, so the count is two more than the length: "2+" gives 4.
                if (j > n) {
                    complete();
                    readed = j;
                    return result;
                }
            }
        }
    } catch (...) {
        // Also catches what the owner throws; the count stays unwritten.
        isError = true;
        return Value();
    }
}

}  // namespace tallyline::testing
