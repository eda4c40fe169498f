/*
 * Forwards each engine call to a free function in detail, together with the EngineState that the
 * constructor allocates. The setters change that state without involving the owner, so one
 * compiled copy of their work serves every owner type. Only resolution also receives the owner,
 * with its static type, and reads the lists set before it.
 */
#pragma once

// The members of BasicSymbolEngine for any owner type. The library compiles them, with the
// resolver's loop, once for each owner type it ships.

#include <tallyline/engine/SymbolEngine.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/Resolution.h"

namespace tallyline {

template <typename Owner>
BasicSymbolEngine<Owner>::BasicSymbolEngine(Owner* owner)
    : owner_(owner), state_(std::make_unique<detail::EngineState>()) {}

// Defined here and not left implicit because unique_ptr can delete an EngineState only where that
// type is complete.
template <typename Owner>
BasicSymbolEngine<Owner>::~BasicSymbolEngine() = default;

template <typename Owner>
void BasicSymbolEngine<Owner>::SetBreakSymbols(const std::vector<std::string>& UserDefinedSymbols) {
    detail::SetBreakSymbols(*state_, UserDefinedSymbols);
}

template <typename Owner>
bool BasicSymbolEngine<Owner>::SetNodeSymbols(const std::vector<std::string>& UserDefinedEnterNode,
                                              const std::vector<std::string>& UserDefinedExitNode) {
    return detail::SetNodeSymbols(*state_, UserDefinedEnterNode, UserDefinedExitNode);
}

template <typename Owner>
void BasicSymbolEngine<Owner>::SetNonSymbols(
    const std::vector<std::string>& UserDefinedNonSymbols) {
    detail::SetNonSymbols(*state_, UserDefinedNonSymbols);
}

// The text is passed on as a view, not copied here, so the caller's characters must stay alive and
// unchanged during the call.
template <typename Owner>
Value BasicSymbolEngine<Owner>::ExpressionResolver(std::string_view Expression,
                                                   std::int32_t& SymbolReaded, bool& IsError,
                                                   std::int32_t ExitNodeIndex,
                                                   Value& ParentSymbol) {
    return detail::Resolve(*state_, owner_, Expression, SymbolReaded, IsError, ExitNodeIndex,
                           ParentSymbol);
}

}  // namespace tallyline
