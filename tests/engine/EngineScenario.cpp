#include "engine/EngineScenario.h"

#include <array>
#include <sstream>

#include "engine/RecordingOwner.h"
#include "values/Text.h"

namespace tallyline::testing {

namespace {

// Symbols and text pieces share non-ASCII characters of two, three and four bytes (é, É, €,
// an emoji) and a lone lead byte, so that multi-byte symbols, exits among them, do match.
// clang-format off
constexpr std::array<const char*, 26> kSymbols = {
    "+", "-", "(", ")", "[", "]", "a", "B", "ab", "AB", "\t", " ", "\r\n",
    "\xC3\xA9", "\xC3", "END", "BEGIN", "", "<", "<=", "))", "1",
    "\xE2\x82\xAC", "\xC3\x89", "\xC3\xA9)", "\xF0\x9F\x98\x80"};
constexpr std::array<std::string_view, 28> kTextPieces = {
    "+", "-", "(", ")", "[", "]", "a", "A", "b", "B", " ", "\t", "\r", "\n",
    "1", "<", "=", "E", "N", "D", "G", "\xC3\xA9", "\xC3\x89", "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80", "\xC3", "\x80", "\xC3\xA9)"};
// clang-format on

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // Past the end it yields 0 and leaves the position alone, so an input of any length, even
    // none, decodes to a full scenario.
    std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

// Reads zero to four symbols. The bytes are consumed even when set is false, so leaving a list
// unset does not shift what the later lists are read from.
std::optional<std::vector<std::string>> ReadList(Reader& in, bool set) {
    const std::uint8_t count = in.Next() % 5;
    std::vector<std::string> list;
    for (std::uint8_t k = 0; k < count; ++k) {
        const std::uint8_t pick = in.Next();
        // For example, 0x1B is 27 and 27 % 26 picks entry 1, the minus sign, while 0xE0 is 224 and
        // 224 % 3 is 2, so three raw bytes follow.
        if (pick < 0xE0) {
            list.emplace_back(kSymbols[pick % kSymbols.size()]);
        } else {  // one to three raw bytes of the input
            std::string symbol;
            for (int b = 0; b <= pick % 3; ++b) symbol += static_cast<char>(in.Next());
            list.push_back(symbol);
        }
    }
    if (!set) return std::nullopt;
    return list;
}

// Reacts to the k-th event by two bits of the policy.
void FollowPolicy(RecordingOwner& owner, std::uint32_t policy) {
    owner.onFinalize = [&owner, policy](TokenList&, std::int32_t, Value& result, bool& report,
                                        Value& parent) {
        // The owner has already counted this event, so the first Finalize is k = 1 and uses bits 2
        // and 3 of the policy; k = 16 comes back to bits 0 and 1.
        const int k = owner.finalizes;
        switch ((policy >> (2 * (k % 16))) & 3u) {
            case 0:
                result = Value("R" + std::to_string(k));
                break;
            case 1:
                break;  // leaves the result Empty
            case 2:
                parent = Value(static_cast<double>(k));
                break;
            default:
                result = Value("E" + std::to_string(k));
                report = (policy & 0x80000000u) != 0;
                break;
        }
    };
    owner.onEnum = [&owner, policy](Value& symbol, Value&) {
        // The event is already in the log, so its size is at least 1 here. Two policy bits, two
        // places apart, must both be set for the operand to be overwritten with an Int32.
        if (((policy >> (owner.log.size() % 31)) & 5u) == 5u) symbol = Value(std::int32_t{7});
    };
}

// The setters in the orders a scenario may run them.
enum Setter : std::uint8_t { kNons, kBreaks, kNodes };
constexpr std::array<std::array<Setter, 3>, 4> kOrders = {{{kNons, kBreaks, kNodes},
                                                           {kBreaks, kNodes, kNons},
                                                           {kNodes, kNons, kBreaks},
                                                           {kNodes, kBreaks, kNons}}};

}  // namespace

// The flags byte: bit 7, an exit pair index follows; bits 2 and 3, the order of the setters;
// with bits 0 and 1 both set (a quarter of the scenarios), bits 4 to 6 name the setters left
// out (bit 4 the non-symbols, 5 the break symbols, 6 the node pairs), from none to all three.
EngineScenario DecodeScenario(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    EngineScenario scenario;
    const std::uint8_t flags = in.Next();
    const unsigned leftOut = (flags & 3) == 3 ? (flags >> 4) & 7u : 0u;
    scenario.setterOrder = static_cast<std::uint8_t>((flags >> 2) & 3);
    scenario.lists.nons = ReadList(in, (leftOut & 1) == 0);
    scenario.lists.breaks = ReadList(in, (leftOut & 2) == 0);
    auto enters = ReadList(in, true);
    auto exits = ReadList(in, true);
    if ((leftOut & 4) == 0) {
        if (enters->size() == exits->size()) {
            scenario.lists.enters = std::move(enters);
            scenario.lists.exits = std::move(exits);
        } else {
            // Unequal lists are refused; the standard pair stands instead.
            scenario.lists.enters = std::vector<std::string>{"("};
            scenario.lists.exits = std::vector<std::string>{")"};
        }
    }
    scenario.exitNodeIndex = (flags & 0x80) ? static_cast<std::int32_t>(in.Next() % 4) - 1 : -1;
    for (int k = 0; k < 4; ++k) scenario.ownerPolicy = scenario.ownerPolicy << 8 | in.Next();
    while (in.at < in.size) {
        const std::uint8_t b = in.Next();
        if (b < 0xC0) {
            scenario.text += kTextPieces[b % kTextPieces.size()];
        } else {
            scenario.text += static_cast<char>(b);
        }
    }
    return scenario;
}

std::string CheckScenario(const EngineScenario& scenario, bool* completed) {
    RecordingOwner engineOwner;
    RecordingOwner referenceOwner;
    FollowPolicy(engineOwner, scenario.ownerPolicy);
    FollowPolicy(referenceOwner, scenario.ownerPolicy);

    SymbolEngine engine(&engineOwner);
    const auto& lists = scenario.lists;
    // An engine set up the way the scenario says, by the setters it names in its order; a
    // refused pair before the node pairs, to show it is kept out.
    std::string setters;
    for (const Setter setter : kOrders[scenario.setterOrder % kOrders.size()]) {
        if (setter == kNons && lists.nons) {
            engine.SetNonSymbols(*lists.nons);
            setters += " nons";
        } else if (setter == kBreaks && lists.breaks) {
            engine.SetBreakSymbols(*lists.breaks);
            setters += " breaks";
        } else if (setter == kNodes && lists.enters) {
            engine.SetNodeSymbols({"x"}, {});
            engine.SetNodeSymbols(*lists.enters, *lists.exits);
            setters += " nodes";
        }
    }
    ReferenceResolver reference(lists, &referenceOwner);

    std::int32_t engineReaded = -99;
    std::int32_t referenceReaded = -99;
    bool engineError = false;
    bool referenceError = true;
    Value engineParent("P");
    Value referenceParent("P");
    const Value engineResult = engine.ExpressionResolver(scenario.text, engineReaded, engineError,
                                                         scenario.exitNodeIndex, engineParent);
    const Value referenceResult = reference.ExpressionResolver(
        scenario.text, referenceReaded, referenceError, scenario.exitNodeIndex, referenceParent);

    if (completed) *completed = !engineError;
    std::ostringstream differences;
    if (engineOwner.log != referenceOwner.log) {
        differences << "events differ:\n";
        for (const auto& line : engineOwner.log) differences << "  engine:    " << line << "\n";
        for (const auto& line : referenceOwner.log) differences << "  reference: " << line << "\n";
    }
    if (Show(engineResult) != Show(referenceResult)) {
        differences << "result " << Show(engineResult) << " vs " << Show(referenceResult) << "\n";
    }
    if (engineError != referenceError) differences << "IsError differs\n";
    if (engineReaded != referenceReaded) {
        differences << "SymbolReaded " << engineReaded << " vs " << referenceReaded << "\n";
    }
    if (Show(engineParent) != Show(referenceParent)) differences << "ParentSymbol differs\n";
    if (!engineOwner.spareSlotsEmpty) differences << "a slot at or above TotalCount was filled\n";
    if (scenario.exitNodeIndex != -1 && engineReaded != -99 &&
        (engineReaded < 0 || engineReaded > Length(scenario.text))) {
        differences << "SymbolReaded " << engineReaded << " passes the end of the text\n";
    }
    if (engineError && !engineResult.IsEmpty() && engineReaded == -99) {
        differences << "a failed level returned a value\n";
    }
    if (differences.tellp() > 0) {
        differences << "setters run:" << (setters.empty() ? " none" : setters) << "\n";
    }
    return differences.str();
}

}  // namespace tallyline::testing
