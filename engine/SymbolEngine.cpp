#include <tallyline/engine/SymbolEngine.h>

#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/Lists.h"
#include "engine/Resolution.h"

namespace tallyline {

SymbolEngineEvents::~SymbolEngineEvents() = default;
void SymbolEngineEvents::EnumSymbols(Value&, Value&) {}
void SymbolEngineEvents::Finalize(TokenList&, std::int32_t, Value&, bool&, Value&) {}

// The engine for any owner that derives from SymbolEngineEvents, exported as its declaration in
// the public header says.
template class BasicSymbolEngine<SymbolEngineEvents>;

namespace detail {

namespace {

// The lists a setter may change. While a resolution is in progress the setter changes a fresh
// copy: the resolution keeps reading the lists it started with, which live on until the last
// open level closes.
EngineLists& WritableLists(EngineState& state) {
    if (state.openLevels > 0) {
        auto fresh = std::make_unique<EngineLists>(*state.lists);
        state.retired.push_back(std::move(state.lists));
        state.lists = std::move(fresh);
    }
    return *state.lists;
}

// The lists as `change` leaves a copy of them, with their tables made again. Made apart, so that
// a failure changes nothing and the tables always agree with the lists: a push relies on every
// enter symbol having its exit.
void Change(EngineState& state, const auto& change) {
    auto copy = *state.lists;
    change(copy);
    copy.Refresh();
    WritableLists(state) = std::move(copy);
}

}  // namespace

void SetBreakSymbols(EngineState& state, const std::vector<std::string>& symbols) {
    Change(state, [&](EngineLists& lists) { lists.BreakSymbols.Assign(symbols); });
}

bool SetNodeSymbols(EngineState& state, const std::vector<std::string>& enter,
                    const std::vector<std::string>& exit) {
    if (enter.size() != exit.size()) return false;
    try {
        Change(state, [&](EngineLists& lists) {
            lists.EnterNodes.Assign(enter);
            lists.ExitNodes.Assign(exit);
        });
        return true;
    } catch (...) {
        return false;
    }
}

void SetNonSymbols(EngineState& state, const std::vector<std::string>& symbols) {
    Change(state, [&](EngineLists& lists) { lists.NonSymbols.Assign(symbols); });
}

}  // namespace detail

}  // namespace tallyline
