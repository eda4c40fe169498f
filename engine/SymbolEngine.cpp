#include "engine/SymbolEngine.h"

#include <array>
#include <limits>
#include <new>
#include <utility>

#include "engine/Position.h"
#include "engine/SymbolList.h"
#include "values/Text.h"

namespace tallyline {

namespace {

constexpr std::int32_t kMaxNestedLevels = 1000;
constexpr std::size_t kTokenSlots = TokenList::extent;

// A failure of a level's own work: a kind never set, an exit pair that does not exist, a
// store beyond the last slot, nesting past the bound. The resolution traps it.
struct LevelFault {};

// What the scanner finds: a symbol of one of the four kinds, nothing at a position, or, at the
// top level, the last character or the end of the text.
enum class SymbolKind : std::uint8_t { None, Exit, Break, Enter, Non, LastCharacter, PastEnd };

// The symbol found at a position; small enough to come back in registers.
struct Found {
    SymbolKind kind = SymbolKind::None;
    std::int32_t index = -1;
    std::int32_t length = 0;  // characters
    std::uint32_t bytes = 0;
};

// What a level needs to know of its exit symbol to test it at each position.
struct ExitTest {
    int first = -1;         // its folded first byte; -1 for an empty symbol, which never matches
    bool direct = false;    // whether that byte alone is the symbol (one ASCII byte)
    std::size_t stops = 0;  // its table of bytes that plain-character skipping stops at
};

// For each byte: whether a scan that passes over plain characters must stop there, because
// a symbol or the level's exit symbol may begin there, or a character of several bytes does.
using StopTable = std::array<bool, 256>;

}  // namespace

void SymbolEngineEvents::EnumSymbols(Value&, Value&) {}
void SymbolEngineEvents::Finalize(TokenList&, std::int32_t, Value&, bool&, Value&) {}

// The three kinds of lists. The node pairs share one upper bound, EnterNodes.Upper().
struct SymbolEngine::Lists {
    SymbolList BreakSymbols;
    SymbolList EnterNodes;
    SymbolList ExitNodes;
    SymbolList NonSymbols;
    // Once every kind is set: which folded first bytes begin a break, enter or non-symbol,
    // and, where the first candidate in testing order for a byte is a one-byte ASCII symbol,
    // that symbol: found wherever its byte stands, with no comparison.
    bool allSet = false;
    std::array<bool, 256> beginsSymbol{};
    std::array<Found, 256> direct{};
    std::vector<ExitTest> exits;     // one per pair, once the exit list is set
    std::vector<Value> breakTokens;  // each break symbol as the token the engine stores
    // Once every kind is set: stops[0] for a level without an exit test, then one table for
    // each first byte of an exit symbol.
    std::vector<StopTable> stops;

    void Refresh() {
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
        for (std::size_t b = 0; b < beginsSymbol.size(); ++b) {
            const auto byte = static_cast<unsigned char>(b);
            beginsSymbol[b] =
                allSet && (BreakSymbols.MayStartWith(byte) || EnterNodes.MayStartWith(byte) ||
                           NonSymbols.MayStartWith(byte));
            direct[b] = allSet ? FirstCandidateIfDirect(byte) : Found{};
        }
        RefreshStops();
    }
    void RefreshStops() {
        stops.clear();
        if (!allSet) return;
        std::array<std::size_t, 257> byFirst{};  // table index + 1 by exit first byte + 1
        stops.push_back(StopTableFor(-1));
        for (ExitTest& test : exits) {
            std::size_t& index = byFirst[static_cast<std::size_t>(test.first + 1)];
            if (index == 0) {
                stops.push_back(StopTableFor(test.first));
                index = stops.size();
            }
            test.stops = index - 1;
        }
    }
    StopTable StopTableFor(int exitFirst) const {
        StopTable table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
            const int folded = FoldCase(static_cast<unsigned char>(b));
            table[b] =
                b >= 0x80 || beginsSymbol[static_cast<std::size_t>(folded)] || folded == exitFirst;
        }
        return table;
    }
    Found FirstCandidateIfDirect(unsigned char byte) const {
        const std::pair<const SymbolList*, SymbolKind> kinds[] = {
            {&BreakSymbols, SymbolKind::Break},
            {&EnterNodes, SymbolKind::Enter},
            {&NonSymbols, SymbolKind::Non}};
        for (const auto& [list, kind] : kinds) {
            const auto candidates = list->StartingWith(byte);
            if (candidates.empty()) continue;
            const std::int32_t k = candidates.front();
            if (list->Text(k).size() == 1 && list->IsAscii(k)) return {kind, k, 1, 1};
            return {};
        }
        return {};
    }
    // Whether pair `index` exists, so that its exit symbol can be tested.
    bool HasExit(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < exits.size();
    }
};

namespace {

// One open level of a resolution. Positions are byte offsets in the resolution's whole text;
// characters are counted only where a count leaves the resolution (SymbolReaded).
struct Level {
    std::int32_t exitIndex = -1;  // -1 for the top level
    ExitTest exit;                // how its exit symbol is tested; never matches at the top
    std::size_t at = 0;           // the scan position
    std::size_t pendingAt = 0;    // where the pending operand text begins
    std::size_t base = 0;         // its slot 0 in the resolution's flat stack of tokens
    std::size_t count = 0;
    Value parentHolder;  // ParentSymbol of this level's nodes, kept from node to node
    Value result;
};

// The storage of one open resolution, kept from one resolution to the next so that the steady
// state allocates nothing: the stack of open levels and one flat stack of token slots. Each
// level's list is the window of 512 slots that starts at its base, the enclosing level's base
// plus its fill count, so a level's tokens stay where they were stored until its Finalize and
// no level's tokens are ever moved for a nested one. Every slot that holds no token is Empty.
struct Workspace {
    std::vector<Level> levels;  // levels[0 .. open) are open; the rest wait to be reused
    std::size_t open = 0;
    std::size_t made = 0;                                        // levels.size(), kept as a count
    std::vector<Value> slots = std::vector<Value>(kTokenSlots);  // grows only at a push
};

// Where the scan of a level stopped.
enum class Stop {
    Pushed,           // at an enter symbol: a nested level was opened
    AtExit,           // after the level's exit symbol
    AtLastCharacter,  // at the last character of the top-level text, stored with the operand
    PastEnd,          // past the end of the top-level text
};

}  // namespace

struct SymbolEngine::State {
    std::unique_ptr<Lists> lists = std::make_unique<Lists>();  // for the next resolution
    std::vector<std::unique_ptr<Lists>> retired;         // replaced while a resolution was open
    std::vector<std::unique_ptr<Workspace>> workspaces;  // one per open resolution, reused
    std::int32_t openResolutions = 0;
    std::int32_t openLevels = 0;  // over every open resolution, for the depth bound
};

// One call of ExpressionResolver: scans the text level by level on an explicit stack. An
// enter symbol pushes a level, its exit symbol completes and pops it, and the enclosing level
// goes on where the node ended. Any failure ends the whole resolution.
class SymbolEngine::Resolution {
public:
    Resolution(SymbolEngine& engine, std::string_view text)
        : state_(*engine.state_), lists_(*state_.lists), text_(text), owner_(engine.owner_) {
        spareSlotsEmpty_ = owner_ && owner_->LeavesSpareSlotsEmpty();
        // Not raising an event the owner ignores: 9 instructions an operand less.
        enumerate_ = owner_ && owner_->HearsEnumSymbols();
        auto& pool = state_.workspaces;
        if (pool.size() <= static_cast<std::size_t>(state_.openResolutions)) {
            pool.push_back(std::make_unique<Workspace>());
        }
        work_ = pool[static_cast<std::size_t>(state_.openResolutions)].get();
        levels_ = work_->levels.data();
        slots_ = work_->slots.data();
        ++state_.openResolutions;  // last: from here on the destructor undoes it
    }
    // However the resolution ended, its storage is left empty for the next one, and lists
    // replaced while it ran are dropped once no resolution is open.
    ~Resolution() {
        for (std::size_t k = work_->open; k > 0; --k) {
            const Level& level = levels_[k - 1];
            Clear(Slots(level), level.count);
        }
        while (work_->open > 0) Pop();
        --state_.openResolutions;
        if (state_.openLevels == 0) state_.retired.clear();
    }
    Resolution(const Resolution&) = delete;
    Resolution& operator=(const Resolution&) = delete;

    Value Run(std::int32_t& SymbolReaded, bool& IsError, std::int32_t ExitNodeIndex,
              Value& ParentSymbol);

private:
    // Opens a level and returns it; a reference to any other level may be stale afterwards.
    Level& Push(std::int32_t exitIndex, std::size_t start);
    // Closes the innermost level, leaving its storage Empty for reuse.
    void Pop() {
        Level& level = levels_[--work_->open];
        --state_.openLevels;
        if (!level.parentHolder.IsEmpty()) level.parentHolder = Value();
        if (!level.result.IsEmpty()) level.result = Value();
    }
    // The level's slot 0; valid until the next push, which may move the flat stack.
    Value* Slots(const Level& level) const { return slots_ + level.base; }
    // Appends a token to the innermost level.
    template <typename Token>
    Value& Store(Level& level, Token&& token) {
        if (level.count >= kTokenSlots) throw LevelFault();
        Value& slot = Slots(level)[level.count++];
        // Every slot at the fill count is Empty, so the token is made in place with nothing to
        // release first: 6 instructions a level less.
        ::new (&slot) Value(std::forward<Token>(token));
        return slot;
    }
    // Empties slots first[0 .. end).
    static void Clear(Value* first, std::size_t end) {
        for (std::size_t s = 0; s < end; ++s) {
            // Made anew, with no test and no payload copied: 5 instructions a token less.
            first[s].~Value();
            ::new (&first[s]) Value();
        }
    }
    // The ParentSymbol of `level`'s events: the caller's at the bottom of the stack, otherwise
    // the enclosing level's parent holder.
    Value& Parent(Level& level) {
        return &level == levels_ ? *topParent_ : (&level - 1)->parentHolder;
    }
    void StoreOperand(Level& level, std::string_view operand);
    // Raises the level's Finalize with IsError, set to false, as its ReportError.
    void Complete(Level& level, bool& IsError);

    // The scanner.
    Found NextSymbol(Level& level);
    Found FindSymbol(const Level& level) const;
    Found Match(const SymbolList& list, SymbolKind kind, std::size_t at) const;
    void SkipPlainCharacters(Level& level) const;
    // The level logic.
    Stop ScanUntilEvent(Level& level);
    void Consume(Level& level, const Found& found);
    std::int32_t CharactersRead(Stop stop, std::size_t end) const;

    State& state_;
    const Lists& lists_;  // kept for the whole resolution, even if a setter replaces them
    std::string_view text_;
    SymbolEngineEvents* owner_;
    Workspace* work_ = nullptr;
    // The work space's level stack and token slots, kept at hand; a push that makes either
    // grow updates them.
    Level* levels_ = nullptr;
    Value* slots_ = nullptr;
    const bool allSet_ = lists_.allSet;
    Value* topParent_ = nullptr;
    bool spareSlotsEmpty_ = false;  // the owner's answer, asked once per resolution
    bool enumerate_ = false;        // whether EnumSymbols is raised, asked once as well
};

SymbolEngine::SymbolEngine(SymbolEngineEvents* owner)
    : owner_(owner), state_(std::make_unique<State>()) {}

SymbolEngine::~SymbolEngine() = default;

SymbolEngine::Lists& SymbolEngine::WritableLists() {
    // While a resolution is in progress the setter changes a fresh copy: the resolution keeps
    // reading the lists it started with, which live on until the last open level closes.
    if (state_->openLevels > 0) {
        auto fresh = std::make_unique<Lists>(*state_->lists);
        state_->retired.push_back(std::move(state_->lists));
        state_->lists = std::move(fresh);
    }
    return *state_->lists;
}

namespace {

// The lists as `change` leaves a copy of them, with their tables made again. Made apart, so that
// a failure changes nothing and the tables always agree with the lists: a push relies on every
// enter symbol having its exit.
auto Changed(const auto& lists, const auto& change) {
    auto copy = lists;
    change(copy);
    copy.Refresh();
    return copy;
}

}  // namespace

void SymbolEngine::SetBreakSymbols(const std::vector<std::string>& UserDefinedSymbols) {
    auto changed = Changed(*state_->lists,
                           [&](auto& lists) { lists.BreakSymbols.Assign(UserDefinedSymbols); });
    WritableLists() = std::move(changed);
}

bool SymbolEngine::SetNodeSymbols(const std::vector<std::string>& UserDefinedEnterNode,
                                  const std::vector<std::string>& UserDefinedExitNode) {
    if (UserDefinedEnterNode.size() != UserDefinedExitNode.size()) return false;
    try {
        auto changed = Changed(*state_->lists, [&](auto& lists) {
            lists.EnterNodes.Assign(UserDefinedEnterNode);
            lists.ExitNodes.Assign(UserDefinedExitNode);
        });
        WritableLists() = std::move(changed);
        return true;
    } catch (...) {
        return false;
    }
}

void SymbolEngine::SetNonSymbols(const std::vector<std::string>& UserDefinedNonSymbols) {
    auto changed = Changed(*state_->lists,
                           [&](auto& lists) { lists.NonSymbols.Assign(UserDefinedNonSymbols); });
    WritableLists() = std::move(changed);
}

Value SymbolEngine::ExpressionResolver(std::string_view Expression, std::int32_t& SymbolReaded,
                                       bool& IsError, std::int32_t ExitNodeIndex,
                                       Value& ParentSymbol) {
    if (Expression.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        IsError = true;  // positions and counts are 32-bit
        return Value();
    }
    try {
        Resolution resolution(*this, Expression);
        return resolution.Run(SymbolReaded, IsError, ExitNodeIndex, ParentSymbol);
    } catch (...) {
        IsError = true;  // any failure of a level's own work, or of an event handler
        return Value();
    }
}

inline bool SymbolEngine::SymbolAt(std::string_view text, std::size_t at, const std::string& symbol,
                                   std::int32_t length, bool ascii) {
    if (symbol.empty() || at >= text.size() || symbol.size() > text.size() - at) return false;
    for (std::size_t k = 0; k < symbol.size(); ++k) {
        if (FoldCase(static_cast<unsigned char>(text[at + k])) !=
            static_cast<unsigned char>(symbol[k])) {
            return false;
        }
    }
    // Equal bytes are equal characters unless the text's character at the symbol's end runs
    // on past it, which only a symbol with non-ASCII bytes can meet.
    return ascii || BytesOfChars(text, at, length) == symbol.size();
}

// Opens a level whose text starts at byte `start`; the level that would be the 1,001st
// nested one fails. Its exit pair exists: an enter symbol's pair always does, and Run checks
// the caller's.
[[gnu::always_inline]] inline Level& SymbolEngine::Resolution::Push(std::int32_t exitIndex,
                                                                    std::size_t start) {
    if (state_.openLevels > kMaxNestedLevels) throw LevelFault();
    if (work_->open == work_->made) {
        work_->levels.emplace_back();
        ++work_->made;
        levels_ = work_->levels.data();
    }
    const std::size_t depth = work_->open;
    const std::size_t base = depth == 0 ? 0 : levels_[depth - 1].base + levels_[depth - 1].count;
    // The new level's window of 512 slots must lie inside the stack; what it adds is Empty.
    if (work_->slots.size() < base + kTokenSlots) {
        work_->slots.resize(base + kTokenSlots);
        slots_ = work_->slots.data();
    }
    Level& level = levels_[depth];
    level.base = base;
    level.exitIndex = exitIndex;
    level.exit = exitIndex == -1 ? ExitTest{} : lists_.exits[static_cast<std::size_t>(exitIndex)];
    level.count = 0;
    level.at = level.pendingAt = start;
    ++work_->open;
    ++state_.openLevels;
    return level;
}

// Stores an operand text and raises EnumSymbols for it. Inline into the scan: 24 instructions
// an operand less, now that the calculator's operands raise no event.
[[gnu::always_inline]] inline void SymbolEngine::Resolution::StoreOperand(
    Level& level, std::string_view operand) {
    if (level.count >= kTokenSlots) throw LevelFault();
    Value& slot = Slots(level)[level.count++];
    // A short operand with 16 bytes of the text from its start is copied as one block: about
    // 40 instructions less than building a Value and moving it into the slot.
    const auto offset = static_cast<std::size_t>(operand.data() - text_.data());
    if (operand.size() <= Value::kShortText && text_.size() - offset >= Value::kShortText) {
        slot.AssignShortText(operand.data(), static_cast<std::uint32_t>(operand.size()));
    } else {
        slot = Value::FromText(operand);
    }
    if (enumerate_) owner_->EnumSymbols(slot, Parent(level));
}

// Hands the level's tokens, in place in its window, to the owner; the window is all Empty
// again however the event ends. Inline into the resolver's loop: 6 instructions a level less.
[[gnu::always_inline]] inline void SymbolEngine::Resolution::Complete(Level& level, bool& IsError) {
    IsError = false;
    const std::size_t count = level.count;
    level.count = 0;  // the sweep takes them
    TokenList list(Slots(level), kTokenSlots);
    struct Sweep {
        Value* first;
        std::size_t end;
        ~Sweep() { Clear(first, end); }
    } sweep{list.data(), owner_ && !spareSlotsEmpty_ ? kTokenSlots : count};
    if (owner_) {
        owner_->Finalize(list, static_cast<std::int32_t>(count), level.result, IsError,
                         Parent(level));
    }
}

// The first entry of one kind that stands at `at`, in list order; index -1 when none does.
inline Found SymbolEngine::Resolution::Match(const SymbolList& list, SymbolKind kind,
                                             std::size_t at) const {
    if (!list.IsSet()) throw LevelFault();
    if (at >= text_.size()) return {};
    for (const std::int32_t k : list.StartingWith(static_cast<unsigned char>(text_[at]))) {
        const std::string& symbol = list.Folded(k);
        // A one-byte ASCII candidate already equals the character it was looked up by.
        if ((symbol.size() == 1 && list.IsAscii(k)) ||
            SymbolAt(text_, at, symbol, list.Length(k), list.IsAscii(k))) {
            return {kind, k, list.Length(k), static_cast<std::uint32_t>(symbol.size())};
        }
    }
    return {};
}

// At the level's position: its exit symbol (if nested), then the break, enter and
// non-symbols in list order; the first found decides.
inline Found SymbolEngine::Resolution::FindSymbol(const Level& level) const {
    const std::size_t at = level.at;
    const int folded = at < text_.size() ? FoldCase(static_cast<unsigned char>(text_[at])) : -1;
    if (folded >= 0 && folded == level.exit.first) {
        const SymbolList& exits = lists_.ExitNodes;
        const std::int32_t e = level.exitIndex;
        if (level.exit.direct) return {SymbolKind::Exit, e, 1, 1};
        if (SymbolAt(text_, at, exits.Folded(e), exits.Length(e), exits.IsAscii(e))) {
            return {SymbolKind::Exit, e, exits.Length(e),
                    static_cast<std::uint32_t>(exits.Text(e).size())};
        }
    }
    // Most positions hold a character that begins no symbol at all, and most of the others
    // one symbol of a single byte.
    if (allSet_) {
        if (folded < 0 || !lists_.beginsSymbol[static_cast<std::size_t>(folded)]) return {};
        if (const Found& direct = lists_.direct[static_cast<std::size_t>(folded)];
            direct.index >= 0) {
            return direct;
        }
    }
    if (const Found found = Match(lists_.BreakSymbols, SymbolKind::Break, at); found.index >= 0) {
        return found;
    }
    if (const Found found = Match(lists_.EnterNodes, SymbolKind::Enter, at); found.index >= 0) {
        return found;
    }
    return Match(lists_.NonSymbols, SymbolKind::Non, at);
}

// Passes over plain ASCII characters, which begin no symbol of any kind nor the level's exit
// symbol, without testing the lists one by one; only once every kind can be tested. It stops
// before the last character, where the end of the text decides.
inline void SymbolEngine::Resolution::SkipPlainCharacters(Level& level) const {
    if (!allSet_) return;
    const StopTable& stop = lists_.stops[level.exit.stops];
    std::size_t at = level.at;
    while (at + 1 < text_.size() && !stop[static_cast<unsigned char>(text_[at])]) ++at;
    level.at = at;
}

// Scanner: {plain character} (symbol | end of text). From the level's position, passes over
// the characters where no symbol stands, which join the pending operand text, and returns the
// first symbol found, at level.at, or where the level's text ends: kind LastCharacter at the
// top level's last character, PastEnd past its end. A nested level that reaches the end of its
// text without its exit symbol fails.
inline Found SymbolEngine::Resolution::NextSymbol(Level& level) {
    for (;;) {
        SkipPlainCharacters(level);
        const Found found = FindSymbol(level);
        if (found.kind != SymbolKind::None) return found;
        const std::size_t bytes = CharBytes(text_, level.at);
        if (level.exitIndex != -1 && level.at + bytes >= text_.size()) throw LevelFault();
        if (bytes == 0) return {SymbolKind::PastEnd};
        if (level.at + bytes == text_.size()) return {SymbolKind::LastCharacter};
        level.at += bytes;
    }
}

// Moves the level's position past the symbol found there; nothing is pending after it.
inline void SymbolEngine::Resolution::Consume(Level& level, const Found& found) {
    level.at += found.bytes;
    level.pendingAt = level.at;
}

// Level: {operand text | break symbol | non-symbol} then an enter symbol, its exit symbol or the
// end of its text. Stores the tokens and raises EnumSymbols for the operand texts until the
// level opens a node or its text is done, and says which.
Stop SymbolEngine::Resolution::ScanUntilEvent(Level& level) {
    for (;;) {
        const Found found = NextSymbol(level);
        const bool hasPending = level.pendingAt < level.at;
        const std::string_view pending(text_.data() + level.pendingAt, level.at - level.pendingAt);
        switch (found.kind) {
            case SymbolKind::Break:
                if (hasPending) StoreOperand(level, pending);
                Store(level, lists_.breakTokens[static_cast<std::size_t>(found.index)]);
                Consume(level, found);
                continue;
            case SymbolKind::Non:
                if (hasPending) StoreOperand(level, pending);
                Consume(level, found);
                continue;
            case SymbolKind::Enter:
                if (hasPending) Store(level, Value::FromText(pending));  // it becomes the parent
                Consume(level, found);
                if (level.count > 0) level.parentHolder = Slots(level)[level.count - 1];
                Push(found.index, level.at);
                return Stop::Pushed;
            case SymbolKind::Exit:
                if (hasPending) StoreOperand(level, pending);
                Consume(level, found);
                return Stop::AtExit;
            case SymbolKind::LastCharacter:
                StoreOperand(level, text_.substr(level.pendingAt));
                return Stop::AtLastCharacter;
            default:
                return Stop::PastEnd;
        }
    }
}

// SymbolReaded of the bottom level, whose scan stopped at byte `end` of the text: the
// characters up to and including its exit symbol, or the 1-based position where the top level
// completed, one past the last character's after a symbol that ends the text. Only a text of
// nearly 2^31 characters can pass the largest count, which fails the resolution.
std::int32_t SymbolEngine::Resolution::CharactersRead(Stop stop, std::size_t end) const {
    // Characters are counted only when a byte above 0x7F was read: one pass that the compiler
    // turns into vector instructions, cheaper than keeping a flag up to date at every symbol
    // and every character.
    unsigned char any = 0;
    for (std::size_t k = 0; k < end; ++k) any |= static_cast<unsigned char>(text_[k]);
    const std::int32_t before = (any & 0x80) != 0 ? Length(text_.substr(0, end))
                                                  : static_cast<std::int32_t>(end);  // < 2^31
    if (stop == Stop::AtExit) return before;
    if (stop == Stop::AtLastCharacter) return Advance(before, 1);
    return Advance(Advance(before, 1), 1);  // the scan stepped past the end of the text
}

Value SymbolEngine::Resolution::Run(std::int32_t& SymbolReaded, bool& IsError,
                                    std::int32_t ExitNodeIndex, Value& ParentSymbol) {
    topParent_ = &ParentSymbol;
    // A level whose exit pair does not exist fails, as its first test would, before any event.
    // Checked here alone, since every enter symbol has its pair: 10 instructions a level less.
    if (ExitNodeIndex != -1 && !lists_.HasExit(ExitNodeIndex)) throw LevelFault();
    Level* level = &Push(ExitNodeIndex, 0);
    for (;;) {
        const Stop stop = ScanUntilEvent(*level);
        if (stop == Stop::Pushed) {
            level = &levels_[work_->open - 1];
            continue;
        }
        Level& done = *level;
        if (work_->open == 1) {
            const std::int32_t readed = CharactersRead(stop, done.at);
            Complete(done, IsError);
            SymbolReaded = readed;
            Value result = std::move(done.result);
            Pop();
            return result;
        }
        Complete(done, IsError);
        // Back in the enclosing level: the node's result follows the token in front of the
        // node, which gets back what the nested level's owner left in ParentSymbol.
        level = &done - 1;
        if (level->count >= kTokenSlots) throw LevelFault();
        if (IsError) return Value();  // the owner reported an error: the resolution stops
        if (level->count > 0) Slots(*level)[level->count - 1] = level->parentHolder;
        if (!done.result.IsEmpty()) Store(*level, std::move(done.result));
        level->at = level->pendingAt = done.at;
        Pop();
    }
}

}  // namespace tallyline
