#pragma once

#include <tallyline/Export.h>
#include <tallyline/values/Value.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyline {

// One level's tokens: a view of its 512 slots, filled from slot 0; every slot at or above the
// fill count is Empty. It is valid only during the Finalize that hands it over.
using TokenList = std::span<Value, 512>;

// What the engine reports to its owner. Events are plain synchronous calls made while the
// engine's own call runs; the owner may write every by-reference argument, and the engine goes
// on with what it left there. Both events have empty default bodies.
class TALLYLINE_EXPORT SymbolEngineEvents {
public:
    virtual ~SymbolEngineEvents();

    // Raised for each operand text stored in front of a break symbol, a non-symbol or the
    // level's exit symbol, and at the end of the top-level text; Symbol is that slot.
    virtual void EnumSymbols(Value& Symbol, Value& ParentSymbol);

    // Raised once for every level that completes, innermost first. The owner writes the
    // level's value into ExpressionResult, may set ReportError to fail the whole resolution,
    // and may replace ParentSymbol, which the enclosing level copies back into the slot in
    // front of the bracket.
    virtual void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                          Value& ExpressionResult, bool& ReportError, Value& ParentSymbol);
};

// What an owner type promises the engine, so that it may skip work; read from the type, with
// no promise where the type says nothing:
//   static constexpr bool LeavesSpareSlotsEmpty = true;  every slot at or above TotalCount
//       that its Finalize fills, it puts back to Empty before it returns, so the engine does
//       not sweep the whole list after the event (a debug build of the core checks it);
//   static constexpr bool HearsEnumSymbols = false;  the engine raises no EnumSymbols, and the
//       owner declares none (checked when the engine is compiled for it).
template <typename Owner>
struct OwnerPromises {
    static constexpr bool LeavesSpareSlotsEmpty = [] {
        if constexpr (requires { Owner::LeavesSpareSlotsEmpty; }) {
            return static_cast<bool>(Owner::LeavesSpareSlotsEmpty);
        } else {
            return false;
        }
    }();
    static constexpr bool HearsEnumSymbols = [] {
        if constexpr (requires { Owner::HearsEnumSymbols; }) {
            return static_cast<bool>(Owner::HearsEnumSymbols);
        } else {
            return true;
        }
    }();
};

namespace detail {
struct EngineState;  // the lists and the storage that resolutions reuse
}  // namespace detail

// A generic symbol scanner: it cuts a text into tokens with the owner's symbol lists, resolves
// every node (enter symbol to its exit symbol) by a nested level, and reports each completed
// level to its owner, whose events it calls as members of the type Owner. It knows no
// arithmetic. SymbolEngine is the engine whose owner is any SymbolEngineEvents, through its
// virtual events; the library compiles the engine for that owner type and for its own plug-in.
//
// Symbol lists are copied; changing the caller's list afterwards changes nothing here. Symbols
// are matched with A-Z equal to a-z. An empty entry keeps its index but never matches; an
// empty list is accepted (upper bound -1) and matches nothing. A kind never set fails every
// resolution that tests it, which every resolution does but a call for a nested level whose
// text begins with its exit symbol: that level completes there, before any list is tested. Texts
// are UTF-8 and all positions and counts are in characters (code points; an invalid byte is one
// character).
//
// Nodes nest at most 1,000 levels deep: the level that would be the 1,001st nested level fails
// the resolution with no event from it. A resolution costs time and memory linear in its text;
// a text of more than 2^31 - 1 bytes fails at once, and so does, where it gets there, a
// resolution whose scan position or count would pass 2^31 - 1 (a text of 2^31 - 1 characters
// that ends with a symbol). An exception thrown by an event handler fails the level that
// raised the event. Lists set from inside an event apply from the next resolution.
//
// An instance is used by one thread at a time; separate instances are independent of each
// other. An engine is neither copied nor moved: its owner's events reach the owner it was made
// with.
template <typename Owner>
class BasicSymbolEngine {
public:
    explicit BasicSymbolEngine(Owner* owner = nullptr);
    ~BasicSymbolEngine();
    BasicSymbolEngine(const BasicSymbolEngine&) = delete;
    BasicSymbolEngine& operator=(const BasicSymbolEngine&) = delete;

    // Break symbols: operators and function names; each ends the operand text before it and
    // becomes a token itself, as written in this list.
    void SetBreakSymbols(const std::vector<std::string>& UserDefinedSymbols);
    // Node pairs: entry k of each list forms pair k. Returns false, changing nothing, when the
    // lists differ in length.
    bool SetNodeSymbols(const std::vector<std::string>& UserDefinedEnterNode,
                        const std::vector<std::string>& UserDefinedExitNode);
    // Non-symbols: separators; each ends the operand text before it and is dropped.
    void SetNonSymbols(const std::vector<std::string>& UserDefinedNonSymbols);

    // Resolves one level: ExitNodeIndex -1 for a whole expression, otherwise the pair whose
    // exit symbol ends this level. Returns what the owner left in ExpressionResult during the
    // level's Finalize (Empty if none). IsError is set on every return: true when this level or
    // one inside it failed, or the owner reported an error. SymbolReaded is written only when
    // the level completes: for a nested level the characters up to and including its exit
    // symbol, at the top level the scan position at completion.
    Value ExpressionResolver(std::string_view Expression, std::int32_t& SymbolReaded, bool& IsError,
                             std::int32_t ExitNodeIndex, Value& ParentSymbol);

private:
    Owner* owner_;
    std::unique_ptr<detail::EngineState> state_;
};

using SymbolEngine = BasicSymbolEngine<SymbolEngineEvents>;
extern template class TALLYLINE_EXPORT BasicSymbolEngine<SymbolEngineEvents>;

}  // namespace tallyline
