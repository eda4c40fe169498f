#include "engine/SymbolEngine.h"

#include <memory>
#include <utility>

#include "engine/Lists.h"
#include "engine/Resolution.h"
#include "values/Text.h"

namespace tallyline {

void SymbolEngineEvents::EnumSymbols(Value&, Value&) {}
void SymbolEngineEvents::Finalize(TokenList&, std::int32_t, Value&, bool&, Value&) {}

SymbolEngine::SymbolEngine(SymbolEngineEvents* owner)
    : owner_(owner), state_(std::make_unique<State>()) {}

SymbolEngine::~SymbolEngine() = default;

SymbolEngine::Lists& SymbolEngine::WritableLists() {
    // While a resolution is in progress the setter changes a fresh copy: the resolution keeps
    // reading the lists it started with, which live on until the last open level closes.
    if (state_->openLevels > 0) {
        auto fresh = std::make_unique<Lists>(*state_->lists);
        state_->retired.push_back(std::move(state_->lists));
        state_->lists = std::move(fresh);
    }
    return *state_->lists;
}

namespace {

// The lists as `change` leaves a copy of them, with their tables made again. Made apart, so that
// a failure changes nothing and the tables always agree with the lists: a push relies on every
// enter symbol having its exit.
auto Changed(const auto& lists, const auto& change) {
    auto copy = lists;
    change(copy);
    copy.Refresh();
    return copy;
}

}  // namespace

void SymbolEngine::SetBreakSymbols(const std::vector<std::string>& UserDefinedSymbols) {
    auto changed = Changed(*state_->lists,
                           [&](auto& lists) { lists.BreakSymbols.Assign(UserDefinedSymbols); });
    WritableLists() = std::move(changed);
}

bool SymbolEngine::SetNodeSymbols(const std::vector<std::string>& UserDefinedEnterNode,
                                  const std::vector<std::string>& UserDefinedExitNode) {
    if (UserDefinedEnterNode.size() != UserDefinedExitNode.size()) return false;
    try {
        auto changed = Changed(*state_->lists, [&](auto& lists) {
            lists.EnterNodes.Assign(UserDefinedEnterNode);
            lists.ExitNodes.Assign(UserDefinedExitNode);
        });
        WritableLists() = std::move(changed);
        return true;
    } catch (...) {
        return false;
    }
}

void SymbolEngine::SetNonSymbols(const std::vector<std::string>& UserDefinedNonSymbols) {
    auto changed = Changed(*state_->lists,
                           [&](auto& lists) { lists.NonSymbols.Assign(UserDefinedNonSymbols); });
    WritableLists() = std::move(changed);
}

Value SymbolEngine::ExpressionResolver(std::string_view Expression, std::int32_t& SymbolReaded,
                                       bool& IsError, std::int32_t ExitNodeIndex,
                                       Value& ParentSymbol) {
    return Resolve(owner_, Expression, SymbolReaded, IsError, ExitNodeIndex, ParentSymbol);
}

bool SymbolEngine::SymbolAt(std::string_view text, std::size_t at, const std::string& symbol,
                            std::int32_t length, bool ascii) {
    if (symbol.empty() || at >= text.size() || symbol.size() > text.size() - at) return false;
    for (std::size_t k = 0; k < symbol.size(); ++k) {
        if (FoldCase(static_cast<unsigned char>(text[at + k])) !=
            static_cast<unsigned char>(symbol[k])) {
            return false;
        }
    }
    // Equal bytes are equal characters unless the text's character at the symbol's end runs
    // on past it, which only a symbol with non-ASCII bytes can meet.
    return ascii || BytesOfChars(text, at, length) == symbol.size();
}

}  // namespace tallyline
