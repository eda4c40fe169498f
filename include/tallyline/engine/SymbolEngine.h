#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../values/Value.h"

namespace tallyline {

// One level's tokens: a view of its 512 slots, filled from slot 0; every slot at or above the
// fill count is Empty. It is valid only during the Finalize that hands it over.
using TokenList = std::span<Value, 512>;

// What the engine reports to its owner. Events are plain synchronous calls made while the
// engine's own call runs; the owner may write every by-reference argument, and the engine goes
// on with what it left there. Both events have empty default bodies.
class TALLYLINE_EXPORT SymbolEngineEvents {
public:
    virtual ~SymbolEngineEvents() = default;

    // Raised for each operand text stored in front of a break symbol, a non-symbol or the
    // level's exit symbol, and at the end of the top-level text; Symbol is that slot.
    virtual void EnumSymbols(Value& Symbol, Value& ParentSymbol);

    // Raised once for every level that completes, innermost first. The owner writes the
    // level's value into ExpressionResult, may set ReportError to fail the whole resolution,
    // and may replace ParentSymbol, which the enclosing level copies back into the slot in
    // front of the bracket.
    virtual void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount,
                          Value& ExpressionResult, bool& ReportError, Value& ParentSymbol);

    // The owner may rewrite any slot of SymbolReferences during Finalize. An owner that puts
    // every slot at or above TotalCount that it filled back to Empty before it returns may
    // answer true, so that the engine does not sweep the whole list after the event. The
    // engine asks once, when a resolution starts.
    virtual bool LeavesSpareSlotsEmpty() const { return false; }

    // An owner whose EnumSymbols does nothing may answer false, so that the engine does not
    // raise that event at all. The engine asks once, when a resolution starts.
    virtual bool HearsEnumSymbols() const { return true; }
};

// A generic symbol scanner: it cuts a text into tokens with the owner's symbol lists, resolves
// every node (enter symbol to its exit symbol) by a nested level, and reports each completed
// level to its owner. It knows no arithmetic.
//
// Symbol lists are copied; changing the caller's list afterwards changes nothing here. Symbols
// are matched with A-Z equal to a-z. An empty entry keeps its index but never matches; an
// empty list is accepted (upper bound -1) and matches nothing. A kind never set fails every
// resolution that tests it. Texts are UTF-8 and all positions and counts are in characters
// (code points; an invalid byte is one character).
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
class TALLYLINE_EXPORT SymbolEngine {
public:
    explicit SymbolEngine(SymbolEngineEvents* owner = nullptr);
    ~SymbolEngine();
    SymbolEngine(const SymbolEngine&) = delete;
    SymbolEngine& operator=(const SymbolEngine&) = delete;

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
    struct Lists;
    struct State;
    template <typename Owner>
    class Resolution;
    // The calculator resolves through Resolve with its own type, so that its events are direct
    // calls, inlined into the resolver's loop.
    friend class MathPlugin;
    // ExpressionResolver with the events raised on `owner`, which must be this engine's owner,
    // as a pointer of its own type; defined with the resolver's loop, inside the library.
    template <typename Owner>
    Value Resolve(Owner* owner, std::string_view Expression, std::int32_t& SymbolReaded,
                  bool& IsError, std::int32_t ExitNodeIndex, Value& ParentSymbol);
    Lists& WritableLists();
    // Whether the symbol stands whole at byte offset `at`, the start of a character. The symbol
    // is given case folded (A-Z as a-z); length is its stored length in characters.
    static bool SymbolAt(std::string_view text, std::size_t at, const std::string& symbol,
                         std::int32_t length, bool ascii);

    SymbolEngineEvents* owner_;
    std::unique_ptr<State> state_;  // the lists and the storage that resolutions reuse
};

}  // namespace tallyline
