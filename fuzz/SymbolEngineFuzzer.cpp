// SymbolEngine with symbol lists, a text, an exit pair and owner reactions all taken from the
// input, checked event by event against the plain reference resolver, with the engine's own
// promises: Finalize once per completed level, innermost first and never for a failed one;
// TotalCount within 0 to 512 and every slot from it up Empty; SymbolReaded within the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/EngineScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto scenario = tallyline::testing::DecodeScenario(data, size);
    const std::string difference = tallyline::testing::CheckScenario(scenario);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s", difference.c_str());
        std::abort();
    }
    return 0;
}
