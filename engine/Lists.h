#pragma once

#include <tallyline/values/Value.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/SymbolList.h"

namespace tallyline {

// What the scanner finds at a position: a symbol of one of the four kinds, or nothing.
enum class SymbolKind : std::uint8_t { None, Exit, Break, Enter, Non };

// The symbol found at a position; small enough to come back in registers.
struct Found {
    SymbolKind kind = SymbolKind::None;
    bool ascii =
        true;  // whether the symbol is plain ASCII; beside kind, so that Found stays 16 bytes
    std::int32_t index = -1;
    std::uint32_t bytes = 0;
    std::uint32_t table = 0;  // for an enter symbol: the byte class table of its pair's level
};
static_assert(sizeof(Found) == 16, "a Found comes back in two registers");

// One entry of the break, enter or non-symbol lists, as the full test compares it: the symbol
// it is when it matches, and its word when it is ASCII of at most 8 bytes (word.bytes 0: it is
// compared through its list).
struct Candidate {
    SymbolList::Word word;
    Found found;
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
    // Once every kind is set: for each byte, the entries that can begin there, break symbols,
    // enter symbols and non-symbols each in list order, which is the order the full test takes:
    // candidates[candidateStart[b] .. candidateStart[b + 1]).
    std::vector<Candidate> candidates;
    std::array<std::uint32_t, 257> candidateStart{};

    void Refresh();
    // The candidates for a position that holds this byte.
    std::span<const Candidate> CandidatesFor(unsigned char byte) const {
        return {candidates.data() + candidateStart[byte],
                candidateStart[byte + 1u] - candidateStart[byte]};
    }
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
    void MakeCandidates();
};

}  // namespace tallyline
