#pragma once

// Where a resolution's tokens stand in its text, for an owner that asks (one that names the
// place of a failure); the resolver's loop keeps them only for such an owner, and an owner that
// does not ask compiles to the loop without them.

#include <tallyline/values/Value.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace tallyline {

// Bytes [from, to) of the text.
struct TextRange {
    std::size_t from = 0;
    std::size_t to = 0;
};

// Why the resolver itself ended a resolution.
enum class ScanFault : std::uint8_t {
    TooManyTokens,  // a store past the level's last slot: `at` is the token's place
    NestedTooDeep,  // the level past the depth bound: `at` is its enter symbol
    MissingExit,    // a nested level whose text ends before its exit symbol: its enter symbol
    TextTooLong,    // a text or a count past 2^31 - 1: the whole text
    KindNotSet,     // a kind of list never set, reached by the scan
};

// What an owner that asks for places is told before each Finalize: where each of the level's
// tokens stands (parallel to its slots), where the level stands (a nested level from its enter
// symbol to the end of its exit symbol, the bottom level its whole text), and the tokens of the
// enclosing level in front of a nested one with their places: the last is its ParentSymbol,
// whose place the owner may widen when it makes ParentSymbol stand for the node as well (both
// empty for the bottom level and where no token stands in front).
struct LevelPlaces {
    std::span<const TextRange> tokens;
    TextRange level;
    std::span<const Value> before;
    std::span<TextRange> beforePlaces;
};

// Whether an owner asks for places: it declares `static constexpr bool WantsPlaces = true` and
// the members Placed(const LevelPlaces&) and Failed(ScanFault, TextRange).
template <typename Owner>
constexpr bool WantsPlaces = [] {
    if constexpr (requires { Owner::WantsPlaces; }) {
        return static_cast<bool>(Owner::WantsPlaces);
    } else {
        return false;
    }
}();

}  // namespace tallyline
