#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ReferenceResolver.h"

namespace tallyline::testing {

// One resolution built from arbitrary bytes: symbol lists drawn mostly from a small pool of
// symbols that collide with each other and with the text, sometimes raw bytes, which setters
// run and in which order (any subset of them, none included), a text, an exit pair index and
// how the owner reacts to each event (writing results or ParentSymbol, reporting an error).
struct EngineScenario {
    ReferenceResolver::Lists lists;  // a kind whose setter does not run is nullopt
    std::uint8_t setterOrder = 0;    // 0 to 3, an index into the orders CheckScenario knows
    std::string text;
    std::int32_t exitNodeIndex = -1;
    std::uint32_t ownerPolicy = 0;
};

EngineScenario DecodeScenario(const std::uint8_t* data, std::size_t size);

// Resolves the scenario with SymbolEngine and with ReferenceResolver, each reporting to an
// owner that logs every event and reacts by the scenario's policy. Returns "" when both agree
// and the engine kept its promises (TotalCount within 0 to 512 with every slot from it up
// Empty, SymbolReaded within the text), otherwise what differed.
// When `completed` is given, it tells whether the engine's resolution completed.
std::string CheckScenario(const EngineScenario& scenario, bool* completed = nullptr);

}  // namespace tallyline::testing
