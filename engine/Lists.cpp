#include "engine/Lists.h"

#include <map>
#include <utility>

#include "values/Text.h"

namespace tallyline {

void EngineLists::Refresh() {
    exits.clear();
    for (std::int32_t k = 0; ExitNodes.IsSet() && k <= ExitNodes.Upper(); ++k) {
        const std::string& exit = ExitNodes.Text(k);
        ExitTest test;
        if (!exit.empty()) test.first = FoldCase(static_cast<unsigned char>(exit[0]));
        test.direct = exit.size() == 1 && ExitNodes.IsAscii(k);
        exits.push_back(test);
    }
    breakTokens.clear();
    for (std::int32_t k = 0; BreakSymbols.IsSet() && k <= BreakSymbols.Upper(); ++k) {
        breakTokens.emplace_back(BreakSymbols.Text(k));
    }
    allSet = BreakSymbols.IsSet() && EnterNodes.IsSet() && NonSymbols.IsSet();

    classes.clear();
    direct.fill(Found{});
    candidates.clear();
    candidateStart.fill(0);
    if (!allSet) {
        classes.emplace_back();
        classes[0].fill(ByteClass::Test);
        return;  // every exit test refers to table 0
    }
    MakeCandidates();
    std::array<bool, 256> beginsSymbol{};
    for (std::size_t b = 0; b < direct.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        beginsSymbol[b] = !CandidatesFor(byte).empty();
        direct[b] = FirstCandidateIfDirect(byte);
    }
    std::map<std::pair<int, bool>, std::size_t> made;  // exit first byte, direct -> table
    made[{-1, false}] = 0;
    classes.push_back(ClassTableFor(-1, false, beginsSymbol));
    for (ExitTest& test : exits) {
        const auto [at, isNew] = made.try_emplace({test.first, test.direct}, classes.size());
        if (isNew) classes.push_back(ClassTableFor(test.first, test.direct, beginsSymbol));
        test.table = at->second;
    }
    for (Found& found : direct) {
        if (found.kind == SymbolKind::Enter) found.table = TableOf(found.index);
    }
    for (Candidate& candidate : candidates) {
        if (candidate.found.kind == SymbolKind::Enter) {
            candidate.found.table = TableOf(candidate.found.index);
        }
    }
}

// Every byte gets its own range, upper and lower case alike, so that the scanner looks a
// position up by its byte as it stands, with no case folding.
void EngineLists::MakeCandidates() {
    const std::pair<const SymbolList*, SymbolKind> kinds[] = {{&BreakSymbols, SymbolKind::Break},
                                                              {&EnterNodes, SymbolKind::Enter},
                                                              {&NonSymbols, SymbolKind::Non}};
    for (std::size_t b = 0; b < 256; ++b) {
        candidateStart[b] = static_cast<std::uint32_t>(candidates.size());
        for (const auto& [list, kind] : kinds) {
            for (const std::int32_t k : list->StartingWith(static_cast<unsigned char>(b))) {
                // An enter symbol's table is filled in once the tables are made.
                candidates.push_back({list->WordOf(k),
                                      {kind, list->IsAscii(k), k,
                                       static_cast<std::uint32_t>(list->Text(k).size()), 0}});
            }
        }
    }
    candidateStart[256] = static_cast<std::uint32_t>(candidates.size());
}

// Tested in the order the scanner tests a position: the level's exit symbol first, then the
// symbols of the three lists.
ClassTable EngineLists::ClassTableFor(int exitFirst, bool exitDirect,
                                      const std::array<bool, 256>& beginsSymbol) const {
    ClassTable table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const int folded = FoldCase(static_cast<unsigned char>(b));
        ByteClass& c = table[b];
        if (b >= 0x80) {
            c = ByteClass::Test;
        } else if (folded == exitFirst) {
            c = exitDirect ? ByteClass::Exit : ByteClass::Test;
        } else if (!beginsSymbol[static_cast<std::size_t>(folded)]) {
            c = ByteClass::Plain;
        } else {
            switch (direct[b].kind) {
                case SymbolKind::Break:
                    c = ByteClass::Break;
                    break;
                case SymbolKind::Enter:
                    c = ByteClass::Enter;
                    break;
                case SymbolKind::Non:
                    c = ByteClass::Non;
                    break;
                default:
                    c = ByteClass::Test;
                    break;
            }
        }
    }
    return table;
}

// The symbol found wherever this byte stands, with no comparison, when the first candidate in
// testing order for the byte is a one-byte ASCII symbol; nothing otherwise.
Found EngineLists::FirstCandidateIfDirect(unsigned char byte) const {
    const auto candidatesHere = CandidatesFor(byte);
    if (candidatesHere.empty()) return {};
    const Found& first = candidatesHere.front().found;
    return first.bytes == 1 && first.ascii ? first : Found{};
}

}  // namespace tallyline
