#pragma once

#include <string>
#include <vector>

namespace tallyline::detail {

struct EngineState;

// The setters' work on an engine's state, the same for every owner type. A list set while a
// resolution is open applies from the next resolution.
void SetBreakSymbols(EngineState& state, const std::vector<std::string>& symbols);
bool SetNodeSymbols(EngineState& state, const std::vector<std::string>& enter,
                    const std::vector<std::string>& exit);
void SetNonSymbols(EngineState& state, const std::vector<std::string>& symbols);

}  // namespace tallyline::detail
