#pragma once

// The resolver's loop, a template on the owner's type: the engine instantiates it for any
// SymbolEngineEvents, whose events are virtual calls, and an owner of the core that knows its
// own final type (the calculator) instantiates it for that type, so that its events are direct
// calls the compiler can inline into the loop.

#include <tallyline/engine/SymbolEngine.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Lists.h"
#include "engine/Places.h"
#include "engine/Position.h"
#include "values/Text.h"

namespace tallyline {

namespace resolver {

constexpr std::int32_t kMaxNestedLevels = 1000;
constexpr std::size_t kTokenSlots = TokenList::extent;

// A failure of a level's own work: a kind never set, a store beyond the last slot, nesting
// past the bound, a nested level without its exit symbol. The resolution traps it.
struct LevelFault {};

// One open level's record: what the loop needs to go on with the level when a nested level
// above it closes. The innermost level's position and fill count live in the loop's locals;
// a record's count is written when a nested level opens above it (or a failure ends the
// resolution).
struct Level {
    Value* slots = nullptr;  // its slot 0: base in the flat stack of tokens
    std::size_t base = 0;
    std::size_t count = 0;
    const ClassTable* classes = nullptr;  // the byte classes for its exit symbol
    Value* parent = nullptr;              // ParentSymbol of its events, set at each push
    std::int32_t exitIndex = -1;          // -1 for a level without an exit symbol
    std::uint32_t depth = 0;              // its index in the level stack, set once
    Value parentHolder;                   // ParentSymbol of its nodes, kept from node to node
};

// The storage of one open resolution, kept from one resolution to the next so that the steady
// state allocates nothing: the stack of open levels and one flat stack of token slots. Each
// level's list is the window of 512 slots that starts at its base, the enclosing level's base
// plus its fill count, so a level's tokens stay where they were stored until its Finalize and
// no level's tokens are ever moved for a nested one. Every slot that holds no token is Empty.
struct Workspace {
    std::vector<Level> levels;  // levels[0 .. open) are open; the rest wait to be reused
    std::size_t open = 0;       // kept up to date only where the loop leaves a resolution
    std::vector<Value> slots = std::vector<Value>(kTokenSlots);  // grows only at a push
    // For an owner that wants places, else empty: beside slots, each token's place, and beside
    // levels, each level's enter symbol (apart, so that a level's record keeps its size).
    std::vector<TextRange> places;
    std::vector<TextRange> enters;
    // levels.size(), levels.capacity() and slots.size() as plain counts: no division by the
    // element size.
    std::size_t levelCount = 0;
    std::size_t levelRoom = 0;
    std::size_t slotCount = kTokenSlots;
};

// Where the scan of the bottom level stopped, for the count it hands out.
enum class Stop {
    AtExit,           // after the level's exit symbol
    AtLastCharacter,  // at the last character of the text, stored with the operand
    PastEnd,          // past the end of the text
};

// Whether the owner makes the tokens of operands itself: static bool ReadOperand(Value& slot,
// std::string_view text) makes slot, Empty, the token of the operand text, or returns false to
// leave it Empty and have the text stored. Only an owner that hears no EnumSymbols may, since
// that event is given the operand's text.
template <typename Owner>
constexpr bool ReadsOperands = requires(Value& slot, std::string_view text) {
    { Owner::ReadOperand(slot, text) } -> std::same_as<bool>;
};

// Whether the owner promises never to write into a ParentSymbol that is Empty: a record's holder,
// the parent of its nodes behind no token, then stays Empty, with nothing to clear at a pop.
template <typename Owner>
constexpr bool LeavesEmptyParentEmpty = requires {
    requires Owner::LeavesEmptyParentEmpty;
};

// Empties slots first[0 .. end).
inline void Clear(Value* first, std::size_t end) {
    // A bracket's level holds one token most often: without the loop.
    if (end == 1) {
        first->Clear();
        return;
    }
    // Emptied with the stores of the kind and size alone, and no payload copied.
    for (std::size_t s = 0; s < end; ++s) first[s].Clear();
}

// Copies n bytes, at most 16, with fixed-size moves that may overlap instead of a call that
// takes any length: no call and no loop for the short texts the scan copies.
inline void CopySmall(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

}  // namespace resolver

namespace detail {

struct EngineState {
    std::unique_ptr<EngineLists> lists =
        std::make_unique<EngineLists>();                // for the next resolution
    std::vector<std::unique_ptr<EngineLists>> retired;  // replaced while a resolution was open
    std::vector<std::unique_ptr<resolver::Workspace>> workspaces;  // one per open resolution
    std::int32_t openResolutions = 0;
    std::int32_t openLevels = 0;  // over every open resolution, for the depth bound
};

// One call of the resolver: scans the text level by level on an explicit stack. An enter
// symbol pushes a level, its exit symbol completes and pops it, and the enclosing level goes on
// where the node ended. Any failure ends the whole resolution.
template <typename Owner>
class Resolution {
    static_assert(
        OwnerPromises<Owner>::HearsEnumSymbols ||
            !requires(Owner & owner, Value& value) { owner.EnumSymbols(value, value); },
        "an owner that does not hear EnumSymbols declares none");
    static_assert(!resolver::ReadsOperands<Owner> || !OwnerPromises<Owner>::HearsEnumSymbols,
                  "an owner that reads its operands hears no EnumSymbols");

public:
    Resolution(EngineState& state, Owner* owner, std::string_view text);
    // However the resolution ended, its storage is left empty for the next one, and lists
    // replaced while it ran are dropped once no resolution is open.
    ~Resolution() {
        while (work_->open > 0) {
            resolver::Level& level = levels_[--work_->open];
            // The slot at the count, too: it may hold the result of a node being closed.
            const std::size_t room = work_->slotCount - level.base;
            resolver::Clear(level.slots, level.count < room ? level.count + 1 : room);
            --state_.openLevels;
            level.parentHolder.Clear();
        }
        --state_.openResolutions;
        if (state_.openLevels == 0) state_.retired.clear();
    }
    Resolution(const Resolution&) = delete;
    Resolution& operator=(const Resolution&) = delete;

    Value Run(std::int32_t& SymbolReaded, bool& IsError, std::int32_t ExitNodeIndex,
              Value& ParentSymbol);

private:
    // Whether a nested level's ParentSymbol is the enclosing level's last token itself, in its
    // slot, rather than a copy in the enclosing record's holder that goes back to the slot at
    // the close: no copy either way. An owner that wants places keeps the copy, since it reads
    // the enclosing level's tokens beside ParentSymbol at Finalize.
    static constexpr bool kParentInSlot = !WantsPlaces<Owner>;

    // What stays the same for the whole resolution, copied into the loop's locals: the
    // compiler then keeps it in registers, where a token stored through its bytes (which may
    // alias anything) does not make it load the members again.
    struct Frame {
        const unsigned char* bytes;
        std::size_t size;
        std::size_t last;  // the offset of the last byte (0 for an empty text)
        // A copy of the text's last 16 bytes (all of a shorter text) followed by 16 zero bytes,
        // from byte tailStart on: every short operand is then copied as one block of 16 bytes,
        // instead of being built byte by byte near the end of the text.
        const char* tail;
        std::size_t tailStart;
        const EngineLists* lists;
        const ClassTable* classes;  // lists->classes.data()
        Owner* owner;
        EngineState* state;
        resolver::Workspace* work;
    };
    // The innermost level as the loop works on it, in locals as well; what it needs less
    // often it reads from the level's record.
    struct Cursor {
        std::size_t at = 0;       // the scan position, a byte offset in the whole text
        std::size_t pending = 0;  // where the pending operand text begins
        Value* slots = nullptr;   // the level's slot 0
        std::size_t count = 0;
        const ClassTable* classes = nullptr;
        resolver::Level* level = nullptr;  // its record
    };
    // How the scan of the bottom level ended: as resolver::Stop says, or abandoned.
    // Going: the scan goes on.
    enum class Outcome { AtExit, AtLastCharacter, PastEnd, OwnerReportedError, Going };
    Outcome Scan(const Frame& f, Cursor& c);
    Outcome Test(const Frame& f, Cursor& c);
    Outcome PassCharacter(const Frame& f, Cursor& c, std::size_t step);
    template <SymbolKind Kind>
    Outcome Take(const Frame& f, Cursor& c, const Found& found);
    resolver::Level* OpenBottom(std::int32_t exitIndex);
    void PushNested(const Frame& f, Cursor& c, std::int32_t exitIndex, std::uint32_t table,
                    std::size_t open, std::size_t start);
    void GrowLevels(std::size_t count);
    void GrowSlots(std::size_t end);
    static void PopRecord(const Frame& f, resolver::Level& level);
    void LeaveOpen(resolver::Level* level, std::size_t count);
    template <typename Token>
    static void Store(const Frame& f, Cursor& c, Token&& token, std::size_t from, std::size_t to);
    static void StoreOperand(const Frame& f, Cursor& c, std::size_t from, std::size_t to);
    static void PutText(const Frame& f, Value& slot, std::size_t from, std::size_t to);
    static void Complete(const Frame& f, Cursor& c, bool& reported, Value& result);
    bool CloseNested(const Frame& f, Cursor& c, bool& reported);
    Found FindSymbol(std::size_t at, std::int32_t exitIndex) const;
    Found Match(const SymbolList& list, SymbolKind kind, std::size_t at) const;
    std::uint64_t WordAt(std::size_t at) const;
    bool StandsAt(const SymbolList& list, std::int32_t k, const SymbolList::Word& word,
                  std::size_t at, std::uint64_t text) const;
    std::int32_t CharactersRead(resolver::Stop stop, std::size_t end, bool wide) const;
    [[noreturn]] static void Fail(const Frame& f, ScanFault why, std::size_t from, std::size_t to);
    static TextRange EnterOf(const Frame& f, const Cursor& c);
    static void Place(const Frame& f, const Cursor& c, std::size_t slot, std::size_t from,
                      std::size_t to);

    EngineState& state_;
    const EngineLists& lists_;  // kept for the whole resolution, even if a setter replaces them
    std::string_view text_;
    Owner* owner_;
    resolver::Workspace* work_ = nullptr;
    resolver::Level* levels_ = nullptr;  // the work space's level stack, kept at hand
    Value* topParent_ = nullptr;
    bool wide_ = false;  // whether a byte above 0x7F was read
};

// ExpressionResolver of an engine whose state is `state`, with the events raised on `owner`.
template <typename Owner>
Value Resolve(EngineState& state, Owner* owner, std::string_view Expression,
              std::int32_t& SymbolReaded, bool& IsError, std::int32_t ExitNodeIndex,
              Value& ParentSymbol) {
    if (Expression.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        if constexpr (WantsPlaces<Owner>) {
            if (owner) owner->Failed(ScanFault::TextTooLong, {0, Expression.size()});
        }
        IsError = true;  // positions and counts are 32-bit
        return Value();
    }
    try {
        Resolution<Owner> resolution(state, owner, Expression);
        return resolution.Run(SymbolReaded, IsError, ExitNodeIndex, ParentSymbol);
    } catch (...) {
        IsError = true;  // any failure of a level's own work, or of an event handler
        return Value();
    }
}

template <typename Owner>
Resolution<Owner>::Resolution(EngineState& state, Owner* owner, std::string_view text)
    : state_(state), lists_(*state_.lists), text_(text), owner_(owner) {
    auto& pool = state_.workspaces;
    if (pool.size() <= static_cast<std::size_t>(state_.openResolutions)) {
        pool.push_back(std::make_unique<resolver::Workspace>());
    }
    work_ = pool[static_cast<std::size_t>(state_.openResolutions)].get();
    levels_ = work_->levels.data();
    if constexpr (WantsPlaces<Owner>) work_->places.resize(work_->slotCount);
    ++state_.openResolutions;  // last: from here on the destructor undoes it
}

template <typename Owner>
Value Resolution<Owner>::Run(std::int32_t& SymbolReaded, bool& IsError, std::int32_t ExitNodeIndex,
                             Value& ParentSymbol) {
    topParent_ = &ParentSymbol;
    // A level whose exit pair does not exist fails, as its first test would, before any event.
    // Checked here alone, since every enter symbol has its pair: no test a level.
    if (ExitNodeIndex != -1 && !lists_.HasExit(ExitNodeIndex)) {
        if constexpr (WantsPlaces<Owner>) {
            if (owner_) owner_->Failed(ScanFault::KindNotSet, {0, text_.size()});
        }
        throw resolver::LevelFault();
    }
    constexpr std::size_t kShort = Value::kShortText;
    const std::size_t tailStart = text_.size() > kShort ? text_.size() - kShort : 0;
    char tail[2 * kShort] = {};
    resolver::CopySmall(tail, text_.data() + tailStart, text_.size() - tailStart);
    const Frame f{
        reinterpret_cast<const unsigned char*>(text_.data()),
        text_.size(),
        text_.empty() ? 0 : text_.size() - 1,
        tail,
        tailStart,
        &lists_,
        lists_.classes.data(),
        owner_,
        &state_,
        work_,
    };
    Cursor c;
    c.level = OpenBottom(ExitNodeIndex);
    c.slots = c.level->slots;
    c.classes = c.level->classes;
    // Every return hands back this one Value, so that it is made where the caller takes it.
    Value result;
    try {
        const Outcome outcome = Scan(f, c);
        if (outcome == Outcome::OwnerReportedError) {
            LeaveOpen(c.level, c.count);
            IsError = true;
            return result;  // Empty
        }
        // The bottom level completes where its scan stopped.
        const auto stop = static_cast<resolver::Stop>(outcome);
        std::int32_t readed = 0;
        if constexpr (WantsPlaces<Owner>) {
            try {
                readed = CharactersRead(stop, c.at, wide_);
            } catch (const PositionOverflow&) {
                Fail(f, ScanFault::TextTooLong, 0, f.size);
            }
        } else {
            readed = CharactersRead(stop, c.at, wide_);
        }
        bool reported = false;
        Complete(f, c, reported, result);
        IsError = reported;
        SymbolReaded = readed;
        PopRecord(f, *c.level);
        return result;
    } catch (...) {
        LeaveOpen(c.level, c.count);
        throw;
    }
}

// Writes back what the loop kept in locals, so that the destructor closes the levels still open
// and empties what they stored.
template <typename Owner>
void Resolution<Owner>::LeaveOpen(resolver::Level* level, std::size_t count) {
    work_->open = level->depth + 1;
    level->count = count;
}

// Level: {operand text | break symbol | non-symbol | node} then its exit symbol or the end of
// the text; node: enter symbol, a nested level. Plain characters join the pending operand
// text, which each symbol ends; the byte class table decides most positions at once, and the
// others go through the full test, FindSymbol.
template <typename Owner>
[[gnu::always_inline]] inline auto Resolution<Owner>::Scan(const Frame& f, Cursor& c) -> Outcome {
    using resolver::LevelFault;
    static constexpr Found kExit{SymbolKind::Exit, true, -1, 1, 0};  // the exit needs no index
    for (;;) {
        if (c.at >= f.size) {  // an empty text, or a symbol ended it
            if (c.level->exitIndex != -1) {
                Fail(f, ScanFault::MissingExit, EnterOf(f, c).from, EnterOf(f, c).to);
            }
            if (!f.lists->allSet) Fail(f, ScanFault::KindNotSet, c.at, c.at);
            return Outcome::PastEnd;
        }
        ByteClass byteClass;
        while ((byteClass = (*c.classes)[f.bytes[c.at]]) == ByteClass::Plain && c.at < f.last) {
            ++c.at;
        }
        // Each kind is handled where its class is known, with no symbol put together first.
        const Found& direct = f.lists->direct[f.bytes[c.at]];
        Outcome outcome = Outcome::Going;
        switch (byteClass) {
            case ByteClass::Break:
                outcome = Take<SymbolKind::Break>(f, c, direct);
                break;
            case ByteClass::Exit:
                outcome = Take<SymbolKind::Exit>(f, c, kExit);
                break;
            case ByteClass::Enter:
                outcome = Take<SymbolKind::Enter>(f, c, direct);
                break;
            case ByteClass::Non:
                outcome = Take<SymbolKind::Non>(f, c, direct);
                break;
            case ByteClass::Plain:  // the last character, ASCII: a byte of its own
                outcome = PassCharacter(f, c, 1);
                break;
            case ByteClass::Test:
                outcome = Test(f, c);
                break;
        }
        if (outcome != Outcome::Going) return outcome;
    }
}

// The full test of the cursor's position, and what the symbol found there, or the character
// without one, does.
template <typename Owner>
[[gnu::always_inline]] inline auto Resolution<Owner>::Test(const Frame& f, Cursor& c) -> Outcome {
    const Found found = FindSymbol(c.at, c.level->exitIndex);
    // Every byte above 0x7F is read here, as the first of a character or inside a symbol: the
    // count of characters needs the slow way only then.
    // A symbol of ASCII bytes matched ASCII bytes only (a byte above 0x7F folds to none of
    // them), so only a character without a symbol, or a symbol that is not ASCII, is looked
    // at: a function name's bytes are not looked at again.
    if (found.kind == SymbolKind::None || !found.ascii) {
        const std::size_t end =
            found.kind != SymbolKind::None ? c.at + found.bytes : c.at + CharBytes(text_, c.at);
        for (std::size_t k = c.at; k < end; ++k) wide_ |= f.bytes[k] > 0x7F;
    }
    // A break symbol first: a function or word operator's name is the commonest found here.
    if (found.kind == SymbolKind::Break) return Take<SymbolKind::Break>(f, c, found);
    switch (found.kind) {
        case SymbolKind::Exit:
            return Take<SymbolKind::Exit>(f, c, found);
        case SymbolKind::Break:
            return Take<SymbolKind::Break>(f, c, found);
        case SymbolKind::Enter:
            return Take<SymbolKind::Enter>(f, c, found);
        case SymbolKind::Non:
            return Take<SymbolKind::Non>(f, c, found);
        case SymbolKind::None:
            break;
    }
    return PassCharacter(f, c, CharBytes(text_, c.at));
}

// A character of `step` bytes where no symbol stands joins the pending operand text. The top
// level's last character completes the level with it; a nested level's text may not end
// without its exit.
template <typename Owner>
[[gnu::always_inline]] inline auto Resolution<Owner>::PassCharacter(const Frame& f, Cursor& c,
                                                                    std::size_t step) -> Outcome {
    if (c.level->exitIndex != -1 && c.at + step >= f.size) {
        Fail(f, ScanFault::MissingExit, EnterOf(f, c).from, EnterOf(f, c).to);
    }
    if (c.at + step == f.size) {
        StoreOperand(f, c, c.pending, f.size);
        return Outcome::AtLastCharacter;
    }
    c.at += step;
    return Outcome::Going;
}

// The symbol found at the cursor's position ends the pending operand text, which is stored
// before it, and acts by its kind: a break symbol is stored as a token, a non-symbol dropped,
// an enter symbol opens a nested level (the text in front of it becomes its parent, with no
// event) and an exit symbol closes the level.
template <typename Owner>
template <SymbolKind Kind>
[[gnu::always_inline]] inline auto Resolution<Owner>::Take(const Frame& f, Cursor& c,
                                                           const Found& found) -> Outcome {
    const std::size_t from = c.pending;
    const std::size_t to = c.at;
    c.at += found.bytes;
    c.pending = c.at;
    if constexpr (Kind == SymbolKind::Enter) {
        if (from < to) {
            if (c.count >= resolver::kTokenSlots) Fail(f, ScanFault::TooManyTokens, from, to);
            Place(f, c, c.count, from, to);
            PutText(f, c.slots[c.count++], from, to);
        }
        if constexpr (kParentInSlot) {
            // Behind no token the parent is the holder, Empty or as the previous node left it;
            // should the slots move at the push, GrowSlots makes the pointer again. The record
            // exists even for a push past the depth bound, which fails.
            if (c.count > 0) {
                c.level[1].parent = c.slots + c.count - 1;
            } else {
                c.level[1].parent = &c.level->parentHolder;
            }
        } else {
            if (c.count > 0) c.level->parentHolder = c.slots[c.count - 1];
        }
        PushNested(f, c, found.index, found.table, to, c.at);
    } else {
        if (from < to) StoreOperand(f, c, from, to);
        if constexpr (Kind == SymbolKind::Break) {
            Store(f, c, f.lists->breakTokens[static_cast<std::size_t>(found.index)], to, c.at);
        } else if constexpr (Kind == SymbolKind::Exit) {
            if (c.level->depth == 0) return Outcome::AtExit;
            if (bool reported = false; !CloseNested(f, c, reported)) {
                return Outcome::OwnerReportedError;
            }
        }
    }
    return Outcome::Going;
}

// Opens the bottom level of the resolution, whose text starts at byte 0, and returns it. It
// reads only members: a pointer to the loop's locals would make the compiler keep them in
// memory.
template <typename Owner>
[[gnu::always_inline]] inline resolver::Level* Resolution<Owner>::OpenBottom(
    std::int32_t exitIndex) {
    if (state_.openLevels > resolver::kMaxNestedLevels) {
        if constexpr (WantsPlaces<Owner>) {
            if (owner_) owner_->Failed(ScanFault::NestedTooDeep, {0, 0});
        }
        throw resolver::LevelFault();
    }
    // Room for as many records as the text can open (one a byte, up to the depth bound, and the
    // one past it, whose parent an enter symbol sets before its push fails) in one allocation,
    // instead of a doubling vector's series of them, which would hold more at the bound.
    const std::size_t most =
        std::min<std::size_t>(text_.size() + 1, resolver::kMaxNestedLevels + 2);
    if (work_->levelRoom < most) {
        work_->levels.reserve(most);
        work_->levelRoom = work_->levels.capacity();
        levels_ = work_->levels.data();
        // The records moved: each nested one's parent, which a push does not set, is made again.
        for (std::size_t k = 1; k < work_->levelCount; ++k) {
            levels_[k].parent = &levels_[k - 1].parentHolder;
        }
    }
    // Every record the text can open made now, so that a push need not test for its record.
    if (work_->levelCount < most) GrowLevels(most);
    // Its base is 0 from its making on: a push writes the bases of nested records alone.
    resolver::Level& level = levels_[0];
    level.slots = work_->slots.data();
    level.classes = lists_.classes.data() + lists_.TableOf(exitIndex);
    level.parent = topParent_;
    level.exitIndex = exitIndex;
    ++state_.openLevels;
    return &level;
}

// Opens a nested level whose enter symbol stands at bytes [open, start) above the cursor's
// level, and puts the cursor on it; the level that would be the 1,001st nested one fails. Its
// window starts one slot past the enclosing level's tokens: that slot, Empty, receives the node's
// result.
template <typename Owner>
[[gnu::always_inline]] inline void Resolution<Owner>::PushNested(const Frame& f, Cursor& c,
                                                                 std::int32_t exitIndex,
                                                                 std::uint32_t table,
                                                                 std::size_t open,
                                                                 std::size_t start) {
    if (f.state->openLevels > resolver::kMaxNestedLevels) {
        Fail(f, ScanFault::NestedTooDeep, open, start);
    }
    // The record above exists: OpenBottom made one for each level the text can open.
    c.level->count = c.count;
    const std::size_t base = c.level->base + c.count + 1;
    // The new level's window of 512 slots must lie inside the stack; what it adds is Empty.
    if (base + resolver::kTokenSlots > f.work->slotCount) {
        GrowSlots(base + resolver::kTokenSlots);
        c.slots = c.level->slots;
    }
    resolver::Level& level = c.level[1];
    level.base = base;
    level.slots = c.slots + c.count + 1;
    level.classes = f.classes + table;
    level.exitIndex = exitIndex;
    if constexpr (WantsPlaces<Owner>) f.work->enters[c.level->depth + 1] = {open, start};
    ++f.state->openLevels;
    c.at = c.pending = start;
    c.slots = level.slots;
    c.count = 0;
    c.classes = level.classes;
    c.level = &level;
}

// Makes records up to `count` levels. The records stay where OpenBottom reserved them; should
// they ever move, every pointer into them is made again. A nested record's parent, the holder
// of the record below it, is set here once for every push that reuses it.
template <typename Owner>
void Resolution<Owner>::GrowLevels(std::size_t count) {
    while (work_->levelCount < count) {
        work_->levels.emplace_back().depth = static_cast<std::uint32_t>(work_->levelCount);
        ++work_->levelCount;
    }
    if constexpr (WantsPlaces<Owner>) work_->enters.resize(work_->levelCount);
    work_->levelRoom = work_->levels.capacity();
    levels_ = work_->levels.data();
    for (std::size_t k = 1; k < work_->levelCount; ++k) {
        levels_[k].parent = &levels_[k - 1].parentHolder;
    }
}

// Makes the flat stack of tokens hold at least `end` slots; the tokens move, so every level's
// slot 0 is made again.
template <typename Owner>
void Resolution<Owner>::GrowSlots(std::size_t end) {
    work_->slots.resize(end);
    if constexpr (WantsPlaces<Owner>) work_->places.resize(end);
    work_->slotCount = end;
    for (std::size_t k = 0; k < work_->levelCount; ++k) {
        levels_[k].slots = work_->slots.data() + levels_[k].base;
    }
    // A parent in a slot moved with it. A record above the pushing level gets its own at its
    // push; its count, from an earlier push, keeps the pointer inside the stack meanwhile.
    if constexpr (kParentInSlot) {
        for (std::size_t k = 1; k < work_->levelCount; ++k) {
            const resolver::Level& below = levels_[k - 1];
            if (below.count > 0) levels_[k].parent = below.slots + below.count - 1;
        }
    }
}

// Closes a record, the innermost, leaving its storage Empty for reuse.
template <typename Owner>
inline void Resolution<Owner>::PopRecord(const Frame& f, resolver::Level& level) {
    --f.state->openLevels;
    level.parentHolder.Clear();
}

// Appends a token, which stands at bytes [from, to), to the cursor's level.
template <typename Owner>
template <typename Token>
[[gnu::always_inline]] inline void Resolution<Owner>::Store(const Frame& f, Cursor& c,
                                                            Token&& token, std::size_t from,
                                                            std::size_t to) {
    if (c.count >= resolver::kTokenSlots) Fail(f, ScanFault::TooManyTokens, from, to);
    Place(f, c, c.count, from, to);
    // Every slot at the fill count is Empty, so the token is made in place with nothing to
    // release first.
    ::new (&c.slots[c.count++]) Value(std::forward<Token>(token));
}

// Stores the operand text at bytes [from, to) and raises EnumSymbols for it.
template <typename Owner>
[[gnu::always_inline]] inline void Resolution<Owner>::StoreOperand(const Frame& f, Cursor& c,
                                                                   std::size_t from,
                                                                   std::size_t to) {
    if (c.count >= resolver::kTokenSlots) Fail(f, ScanFault::TooManyTokens, from, to);
    Place(f, c, c.count, from, to);
    Value& slot = c.slots[c.count++];
    if constexpr (resolver::ReadsOperands<Owner>) {
        // The owner makes the token of a short operand itself where it can, so that a text it
        // would only read at Finalize is not stored first. It reads the view alone, in place in
        // the text: no choice of the tail's copy, which only a store of 16 bytes needs.
        if (const std::size_t size = to - from;
            size <= Value::kShortText &&
            Owner::ReadOperand(slot, {reinterpret_cast<const char*>(f.bytes) + from, size})) {
            return;
        }
    }
    PutText(f, slot, from, to);
    // An owner that does not hear the event is not sent it: no call an operand.
    if constexpr (OwnerPromises<Owner>::HearsEnumSymbols) {
        if (f.owner) f.owner->EnumSymbols(slot, *c.level->parent);
    }
}

// Makes the slot, Empty, a Text holding bytes [from, to) of the text.
template <typename Owner>
[[gnu::always_inline]] inline void Resolution<Owner>::PutText(const Frame& f, Value& slot,
                                                              std::size_t from, std::size_t to) {
    const std::size_t size = to - from;
    if (size <= Value::kShortText) {
        const char* const text = from >= f.tailStart
                                     ? f.tail + (from - f.tailStart)
                                     : reinterpret_cast<const char*>(f.bytes) + from;
        // 16 bytes stand there: a text starting before the tail has 16 more bytes after it.
        slot.AssignShortText(std::span<const char, Value::kShortText>(text, Value::kShortText),
                             size);
    } else {
        slot =
            Value::FromText(std::string_view(reinterpret_cast<const char*>(f.bytes) + from, size));
    }
}

// Hands the cursor's level's tokens, in place in its window, to the owner, with `result`,
// Empty, as the level's ExpressionResult; the window is all Empty again however the event ends.
template <typename Owner>
[[gnu::always_inline]] inline void Resolution<Owner>::Complete(const Frame& f, Cursor& c,
                                                               bool& reported, Value& result) {
    const std::size_t count = c.count;
    c.count = 0;  // the sweep takes them
    TokenList list(c.slots, resolver::kTokenSlots);
    struct Sweep {
        Value* first;
        std::size_t end;
        ~Sweep() { resolver::Clear(first, end); }
    } sweep{c.slots, f.owner && !OwnerPromises<Owner>::LeavesSpareSlotsEmpty ? resolver::kTokenSlots
                                                                             : count};
    if (f.owner) {
        if constexpr (WantsPlaces<Owner>) {
            const resolver::Level& level = *c.level;
            LevelPlaces places{{f.work->places.data() + level.base, count}, {}, {}, {}};
            if (level.depth == 0) {
                places.level = {0, level.exitIndex == -1 ? f.size : c.at};
            } else {
                places.level = {EnterOf(f, c).from, c.at};
                const resolver::Level& enclosing = c.level[-1];
                places.before = {enclosing.slots, enclosing.count};
                places.beforePlaces = {f.work->places.data() + enclosing.base, enclosing.count};
            }
            f.owner->Placed(places);
        }
        f.owner->Finalize(list, static_cast<std::int32_t>(count), result, reported,
                          *c.level->parent);
#ifndef NDEBUG
        if constexpr (OwnerPromises<Owner>::LeavesSpareSlotsEmpty) {
            // The owner's promise: nothing it stored above the count is left behind.
            for (std::size_t s = count; s < resolver::kTokenSlots; ++s) {
                assert(list[s].IsEmpty() && "an owner that leaves spare slots empty left one");
            }
        }
#endif
    }
}

// Completes the cursor's nested level and goes back to the enclosing one: the node's result,
// left by the owner in the slot after the enclosing level's tokens, becomes its next token
// unless it is Empty, and the token in front of the node gets back what the owner left in
// ParentSymbol. False when the owner reported an error, which ends the resolution.
template <typename Owner>
[[gnu::always_inline]] inline bool Resolution<Owner>::CloseNested(const Frame& f, Cursor& c,
                                                                  bool& reported) {
    Value& result = c.slots[-1];
    Complete(f, c, reported, result);
    if constexpr (kParentInSlot && resolver::LeavesEmptyParentEmpty<Owner>) {
        // Its holder was never written: nothing to clear.
        assert(c.level->parentHolder.IsEmpty() && "an owner that leaves Empty parents wrote one");
        --f.state->openLevels;
    } else {
        PopRecord(f, *c.level);
    }
    const std::size_t open = EnterOf(f, c).from;
    resolver::Level& level = *--c.level;
    c.slots = level.slots;
    c.count = level.count;
    c.classes = level.classes;
    if (c.count >= resolver::kTokenSlots) Fail(f, ScanFault::TooManyTokens, open, c.at);
    if (reported) return false;
    if constexpr (!kParentInSlot) {
        if (c.count > 0) c.slots[c.count - 1] = level.parentHolder;
    }
    // The result stands where the next token goes: counting it stores it, with no move.
    if (!result.IsEmpty()) {
        Place(f, c, c.count, open, c.at);
        ++c.count;
    }
    return true;
}

// The full test of a position: the level's exit symbol, then the break, enter and non-symbols
// in list order; the first found decides. Inline in the loop: a function name, the commonest
// position tested, is found without the frame of a call.
template <typename Owner>
[[gnu::always_inline]] inline Found Resolution<Owner>::FindSymbol(std::size_t at,
                                                                  std::int32_t exitIndex) const {
    // The top level has no exit symbol: the byte is not folded for it.
    if (exitIndex != -1) {
        const ExitTest& exit = lists_.ExitOf(exitIndex);
        if (FoldCase(static_cast<unsigned char>(text_[at])) == exit.first) {
            const SymbolList& exits = lists_.ExitNodes;
            const std::int32_t e = exitIndex;
            if (exit.direct) return {SymbolKind::Exit, true, e, 1, 0};
            if (SymbolAt(text_, at, exits.Folded(e), exits.Length(e), exits.IsAscii(e))) {
                return {SymbolKind::Exit, exits.IsAscii(e), e,
                        static_cast<std::uint32_t>(exits.Text(e).size()), 0};
            }
        }
    }
    if (lists_.allSet) {
        // One run over the candidates of all three kinds for this byte, in testing order: the
        // text's word is read once, not once a list.
        const std::uint64_t text = WordAt(at);
        for (const Candidate& candidate :
             lists_.CandidatesFor(static_cast<unsigned char>(text_[at]))) {
            const Found& found = candidate.found;
            const SymbolList& list = found.kind == SymbolKind::Break   ? lists_.BreakSymbols
                                     : found.kind == SymbolKind::Enter ? lists_.EnterNodes
                                                                       : lists_.NonSymbols;
            if (StandsAt(list, found.index, candidate.word, at, text)) return found;
        }
        return {};
    }
    // Some kind is unset: the kinds are tried one by one, and the first unset one reached fails
    // the level.
    if (const Found found = Match(lists_.BreakSymbols, SymbolKind::Break, at); found.index >= 0) {
        return found;
    }
    if (Found found = Match(lists_.EnterNodes, SymbolKind::Enter, at); found.index >= 0) {
        found.table = lists_.TableOf(found.index);
        return found;
    }
    return Match(lists_.NonSymbols, SymbolKind::Non, at);
}

// The first entry of one kind that stands at `at`, in list order; index -1 when none does.
template <typename Owner>
Found Resolution<Owner>::Match(const SymbolList& list, SymbolKind kind, std::size_t at) const {
    if (!list.IsSet()) {
        if constexpr (WantsPlaces<Owner>) {
            if (owner_) owner_->Failed(ScanFault::KindNotSet, {at, at});
        }
        throw resolver::LevelFault();
    }
    const std::uint64_t text = WordAt(at);
    for (const std::int32_t k : list.StartingWith(static_cast<unsigned char>(text_[at]))) {
        if (StandsAt(list, k, list.WordOf(k), at, text)) {
            return {kind, list.IsAscii(k), k, static_cast<std::uint32_t>(list.Text(k).size()), 0};
        }
    }
    return {};
}

// The 8 bytes of the text from `at` as one word, zeros past its end: entries of up to 8 bytes
// are compared with it at once instead of byte by byte.
template <typename Owner>
[[gnu::always_inline]] inline std::uint64_t Resolution<Owner>::WordAt(std::size_t at) const {
    std::uint64_t text = 0;
    if (const std::size_t room = text_.size() - at; room >= sizeof text) {
        std::memcpy(&text, text_.data() + at, sizeof text);
    } else {
        std::array<char, sizeof text> bytes{};
        std::copy_n(text_.data() + at, room, bytes.begin());
        std::memcpy(&text, bytes.data(), sizeof text);
    }
    return text;
}

// Whether entry k of list, whose word is `word`, stands at `at`; `text` is WordAt(at), and the
// entry's first byte is known to fold to the text's.
template <typename Owner>
[[gnu::always_inline]] inline bool Resolution<Owner>::StandsAt(const SymbolList& list,
                                                               std::int32_t k,
                                                               const SymbolList::Word& word,
                                                               std::size_t at,
                                                               std::uint64_t text) const {
    const std::size_t room = text_.size() - at;
    if (word.bytes != 0) {
        return word.bytes <= room && ((text & word.keep) | word.letters) == word.folded;
    }
    const std::string& symbol = list.Folded(k);
    const std::size_t n = symbol.size();
    if (!list.IsAscii(k)) return SymbolAt(text_, at, symbol, list.Length(k), false);
    // Compared byte by byte, past the first, which the candidate was looked up by: a long ASCII
    // symbol does without the general test's decoding of characters.
    if (n > room) return false;
    std::size_t i = 1;
    while (i < n && FoldCase(static_cast<unsigned char>(text_[at + i])) ==
                        static_cast<unsigned char>(symbol[i])) {
        ++i;
    }
    return i == n;
}

// Ends the resolution for a failure of the scan itself, telling an owner that wants places why
// and where first.
template <typename Owner>
[[gnu::always_inline]] inline void Resolution<Owner>::Fail(const Frame& f, ScanFault why,
                                                           std::size_t from, std::size_t to) {
    if constexpr (WantsPlaces<Owner>) {
        if (f.owner) f.owner->Failed(why, {from, to});
    } else {
        (void)f, (void)why, (void)from, (void)to;
    }
    throw resolver::LevelFault();
}

// The enter symbol of the cursor's level, nested, for an owner that wants places; nothing for
// any other owner.
template <typename Owner>
[[gnu::always_inline]] inline TextRange Resolution<Owner>::EnterOf(const Frame& f,
                                                                   const Cursor& c) {
    if constexpr (WantsPlaces<Owner>) {
        return f.work->enters[c.level->depth];
    } else {
        (void)f, (void)c;
        return {};
    }
}

// Records, for an owner that wants places, that slot `slot` of the cursor's level holds the
// token at bytes [from, to); nothing for any other owner.
template <typename Owner>
[[gnu::always_inline]] inline void Resolution<Owner>::Place(const Frame& f, const Cursor& c,
                                                            std::size_t slot, std::size_t from,
                                                            std::size_t to) {
    if constexpr (WantsPlaces<Owner>) {
        f.work->places[c.level->base + slot] = {from, to};
    } else {
        (void)f, (void)c, (void)slot, (void)from, (void)to;
    }
}

// SymbolReaded of the bottom level, whose scan stopped at byte `end` of the text: the
// characters up to and including its exit symbol, or the 1-based position where the top level
// completed, one past the last character's after a symbol that ends the text. Only a text of
// nearly 2^31 characters can pass the largest count, which fails the resolution.
template <typename Owner>
std::int32_t Resolution<Owner>::CharactersRead(resolver::Stop stop, std::size_t end,
                                               bool wide) const {
    // Characters are counted only when a byte above 0x7F was read; otherwise they are bytes.
    const std::int32_t before =
        wide ? Length(text_.substr(0, end)) : static_cast<std::int32_t>(end);  // < 2^31
    if (stop == resolver::Stop::AtExit) return before;
    if (stop == resolver::Stop::AtLastCharacter) return Advance(before, 1);
    return Advance(Advance(before, 1), 1);  // the scan stepped past the end of the text
}

}  // namespace detail

}  // namespace tallyline
