#pragma once

#include <tallyline/values/Value.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/SymbolList.h"

namespace tallyline {

// What the scanner finds at a position: a symbol of one of the four kinds, or nothing.
enum class SymbolKind : std::uint8_t { None, Exit, Break, Enter, Non };

// The symbol found at a position; small enough to come back in registers.
struct Found {
    SymbolKind kind = SymbolKind::None;
    std::int32_t index = -1;
    std::uint32_t bytes = 0;
    std::uint32_t table = 0;  // for an enter symbol: the byte class table of its pair's level
};

// What one byte of the text tells the scanner at once, for a level with a given exit symbol.
enum class ByteClass : std::uint8_t {
    Plain,  // an ASCII character that begins no symbol and not the level's exit: it joins the
            // pending operand text
    Exit,   // the level's exit symbol, a single ASCII byte
    // A break, enter or non-symbol of a single ASCII byte, the first to test there.
    Break,
    Enter,
    Non,
    Test,  // anything else: the candidates are compared, or the character has several bytes
};
using ClassTable = std::array<ByteClass, 256>;

// What a level needs to know of its exit symbol to test it at each position.
struct ExitTest {
    int first = -1;         // its folded first byte; -1 for an empty symbol, which never matches
    bool direct = false;    // whether that byte alone is the symbol (one ASCII byte)
    std::size_t table = 0;  // its byte class table in Lists::classes
};

// The three kinds of lists and the tables made from them. The node pairs share one upper
// bound, EnterNodes.Upper(). The tables are made again by Refresh whenever a list changes, and
// made once when the lists are: an engine with no list set has its table too.
struct EngineLists {
    EngineLists() { Refresh(); }

    SymbolList BreakSymbols;
    SymbolList EnterNodes;
    SymbolList ExitNodes;
    SymbolList NonSymbols;

    bool allSet = false;  // whether every kind is set, so that the tables below may be used
    // For each byte: its single-byte symbol of class Break, Enter or Non.
    std::array<Found, 256> direct{};
    std::vector<ExitTest> exits;     // one per pair, once the exit list is set
    std::vector<Value> breakTokens;  // each break symbol as the token the engine stores
    // classes[0] for a level without an exit test, then one for each first byte of an exit
    // symbol. Until every kind is set, a single table that sends every byte to the full test.
    std::vector<ClassTable> classes;

    void Refresh();
    // Whether pair `index` exists, so that its exit symbol can be tested.
    bool HasExit(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < exits.size();
    }
    // The exit test of a level: pair exitIndex, or none for -1.
    const ExitTest& ExitOf(std::int32_t exitIndex) const {
        return exitIndex == -1 ? kNoExit : exits[static_cast<std::size_t>(exitIndex)];
    }
    static constexpr ExitTest kNoExit{};
    // The byte class table of a level that pair exitIndex (-1: none) ends.
    std::uint32_t TableOf(std::int32_t exitIndex) const {
        return static_cast<std::uint32_t>(ExitOf(exitIndex).table);
    }

private:
    ClassTable ClassTableFor(int exitFirst, bool exitDirect,
                             const std::array<bool, 256>& beginsSymbol) const;
    Found FirstCandidateIfDirect(unsigned char byte) const;
};

}  // namespace tallyline
