#pragma once

#include <tallyline/engine/SymbolEngine.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyline::testing {

// A second, deliberately plain resolver, written step by step from the resolver's rules with
// no speed-ups: characters as a list, symbols compared at every position in list order, a
// fresh 512-slot list per level. Tests and the fuzzer run it beside SymbolEngine and require
// the same events, results, flags and counts.
class ReferenceResolver {
public:
    // A kind that is nullopt was never set.
    struct Lists {
        std::optional<std::vector<std::string>> breaks;
        std::optional<std::vector<std::string>> enters;
        std::optional<std::vector<std::string>> exits;
        std::optional<std::vector<std::string>> nons;
    };

    ReferenceResolver(Lists lists, SymbolEngineEvents* owner);

    Value ExpressionResolver(std::string_view Expression, std::int32_t& SymbolReaded, bool& IsError,
                             std::int32_t ExitNodeIndex, Value& ParentSymbol);

private:
    struct Level;
    Value Resolve(std::size_t start, std::int32_t& readed, bool& isError, std::int32_t exitIndex,
                  Value& parent, int depth);

    Lists lists_;
    SymbolEngineEvents* owner_;
    std::vector<std::string> chars_;  // the whole text, one entry per character
};

}  // namespace tallyline::testing
