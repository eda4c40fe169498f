#include "engine/SymbolEngine.h"

#include <limits>

#include "engine/Position.h"
#include "engine/SymbolList.h"
#include "values/Text.h"

namespace tallyline {

namespace {

constexpr std::int32_t kMaxNestedLevels = 1000;
constexpr std::size_t kSlots = std::tuple_size_v<TokenList>;

// A failure of the level's own work: a kind never set, an exit pair that does not exist, a
// store beyond the last slot. The level that raises it traps it.
struct LevelFault {};

void Store(std::vector<Value>& tokens, Value value) {
    if (tokens.size() >= kSlots) throw LevelFault();
    tokens.push_back(std::move(value));
}

}  // namespace

void SymbolEngineEvents::EnumSymbols(Value&, Value&) {}
void SymbolEngineEvents::Finalize(TokenList&, std::int32_t, Value&, bool&, Value&) {}

// The three kinds of lists. The node pairs share one upper bound, EnterNodes.Upper().
struct SymbolEngine::Lists {
    SymbolList BreakSymbols;
    SymbolList EnterNodes;
    SymbolList ExitNodes;
    SymbolList NonSymbols;
    // Once every kind is set: which folded first bytes begin a break, enter or non-symbol.
    bool allSet = false;
    std::array<bool, 256> beginsSymbol{};

    void Refresh() {
        allSet = BreakSymbols.IsSet() && EnterNodes.IsSet() && NonSymbols.IsSet();
        for (std::size_t b = 0; b < beginsSymbol.size(); ++b) {
            const auto byte = static_cast<unsigned char>(b);
            beginsSymbol[b] =
                allSet && (BreakSymbols.MayStartWith(byte) || EnterNodes.MayStartWith(byte) ||
                           NonSymbols.MayStartWith(byte));
        }
    }
};

// How far a completed level read: in characters for the owner, in bytes for the scan.
struct SymbolEngine::Reading {
    std::int32_t characters = 0;
    std::size_t bytes = 0;
};

struct SymbolEngine::Found {
    SymbolKind kind = SymbolKind::None;
    std::int32_t index = 0;
    std::int32_t length = 0;  // characters
    std::size_t bytes = 0;
};

// Holds one level open: counts it, lends it the token storage of its depth, and empties that
// storage again however the level ends.
class SymbolEngine::OpenLevel {
public:
    explicit OpenLevel(SymbolEngine& engine) : engine_(engine) {
        const auto depth = static_cast<std::size_t>(engine_.openLevels_);
        if (engine_.levelTokens_.size() <= depth) {
            engine_.levelTokens_.push_back(std::make_unique<std::vector<Value>>());
        }
        tokens_ = engine_.levelTokens_[depth].get();
        ++engine_.openLevels_;
    }
    ~OpenLevel() {
        tokens_->clear();
        if (--engine_.openLevels_ == 0) engine_.retired_.clear();
    }
    OpenLevel(const OpenLevel&) = delete;
    OpenLevel& operator=(const OpenLevel&) = delete;
    std::vector<Value>& tokens() { return *tokens_; }

private:
    SymbolEngine& engine_;
    std::vector<Value>* tokens_;
};

// Lends a 512-slot list for one Finalize and leaves it all Empty afterwards.
class SymbolEngine::OpenFinalize {
public:
    OpenFinalize(SymbolEngine& engine, std::size_t used) : engine_(engine), used_(used) {
        const auto depth = static_cast<std::size_t>(engine_.openFinalizes_);
        if (engine_.finalLists_.size() <= depth) {
            engine_.finalLists_.push_back(std::make_unique<TokenList>());
        }
        list_ = engine_.finalLists_[depth].get();
        ++engine_.openFinalizes_;
    }
    ~OpenFinalize() {
        const std::size_t end = engine_.owner_->LeavesSpareSlotsEmpty() ? used_ : kSlots;
        for (std::size_t s = 0; s < end; ++s) {
            if (!(*list_)[s].IsEmpty()) (*list_)[s] = Value();
        }
        --engine_.openFinalizes_;
    }
    OpenFinalize(const OpenFinalize&) = delete;
    OpenFinalize& operator=(const OpenFinalize&) = delete;
    TokenList& list() { return *list_; }

private:
    SymbolEngine& engine_;
    std::size_t used_;
    TokenList* list_;
};

SymbolEngine::SymbolEngine(SymbolEngineEvents* owner)
    : owner_(owner), lists_(std::make_unique<Lists>()) {}

SymbolEngine::~SymbolEngine() = default;

SymbolEngine::Lists& SymbolEngine::WritableLists() {
    // While a resolution is in progress the setter changes a fresh copy: the resolution keeps
    // reading the lists it started with, which live on until its last open level closes.
    if (openLevels_ > 0) {
        auto fresh = std::make_unique<Lists>(*lists_);
        retired_.push_back(std::move(lists_));
        lists_ = std::move(fresh);
    }
    return *lists_;
}

void SymbolEngine::SetBreakSymbols(const std::vector<std::string>& UserDefinedSymbols) {
    Lists& lists = WritableLists();
    lists.BreakSymbols.Assign(UserDefinedSymbols);
    lists.Refresh();
}

bool SymbolEngine::SetNodeSymbols(const std::vector<std::string>& UserDefinedEnterNode,
                                  const std::vector<std::string>& UserDefinedExitNode) {
    if (UserDefinedEnterNode.size() != UserDefinedExitNode.size()) return false;
    try {
        Lists& lists = WritableLists();
        lists.EnterNodes.Assign(UserDefinedEnterNode);
        lists.ExitNodes.Assign(UserDefinedExitNode);
        lists.Refresh();
        return true;
    } catch (...) {
        return false;
    }
}

void SymbolEngine::SetNonSymbols(const std::vector<std::string>& UserDefinedNonSymbols) {
    Lists& lists = WritableLists();
    lists.NonSymbols.Assign(UserDefinedNonSymbols);
    lists.Refresh();
}

Value SymbolEngine::ExpressionResolver(std::string_view Expression, std::int32_t& SymbolReaded,
                                       bool& IsError, std::int32_t ExitNodeIndex,
                                       Value& ParentSymbol) {
    if (Expression.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        IsError = true;  // positions and counts are 32-bit
        return Value();
    }
    const Lists* const outer = active_;  // set when an event handler resolves again
    active_ = lists_.get();
    Reading readed{SymbolReaded, 0};
    Value result = ResolveLevel(Expression, readed, IsError, ExitNodeIndex, ParentSymbol);
    SymbolReaded = readed.characters;
    active_ = outer;
    return result;
}

inline bool SymbolEngine::SymbolAt(std::string_view text, std::size_t at, const std::string& symbol,
                                   std::int32_t length, bool ascii) {
    if (symbol.empty() || at >= text.size() || symbol.size() > text.size() - at) return false;
    if (!EqualIgnoringCase(text.substr(at, symbol.size()), symbol)) return false;
    // Equal bytes are equal characters unless the text's character at the symbol's end runs
    // on past it, which only a symbol with non-ASCII bytes can meet.
    return ascii || BytesOfChars(text, at, length) == symbol.size();
}

inline SymbolEngine::Found SymbolEngine::FindSymbol(std::string_view text, std::size_t at,
                                                    std::int32_t ExitNodeIndex) const {
    const Lists& lists = *active_;
    if (ExitNodeIndex != -1) {
        const SymbolList& exits = lists.ExitNodes;
        if (!exits.IsSet() || ExitNodeIndex < 0 || ExitNodeIndex > exits.Upper()) {
            throw LevelFault();
        }
        const std::string& exit = exits.Text(ExitNodeIndex);
        const bool sameFirst = !exit.empty() && at < text.size() &&
                               FoldCase(static_cast<unsigned char>(text[at])) ==
                                   FoldCase(static_cast<unsigned char>(exit[0]));
        if (sameFirst &&
            SymbolAt(text, at, exit, exits.Length(ExitNodeIndex), exits.IsAscii(ExitNodeIndex))) {
            return {SymbolKind::Exit, ExitNodeIndex, exits.Length(ExitNodeIndex), exit.size()};
        }
    }
    // Most positions hold a character that begins no symbol at all.
    if (lists.allSet) {
        if (at >= text.size()) return {};
        if (!lists.beginsSymbol[FoldCase(static_cast<unsigned char>(text[at]))]) return {};
    }
    if (const Found found = Match(lists.BreakSymbols, SymbolKind::Break, text, at);
        found.index >= 0) {
        return found;
    }
    if (const Found found = Match(lists.EnterNodes, SymbolKind::Enter, text, at);
        found.index >= 0) {
        return found;
    }
    if (const Found found = Match(lists.NonSymbols, SymbolKind::Non, text, at); found.index >= 0) {
        return found;
    }
    return {};
}

// The first entry of one kind that stands at `at`, in list order; index -1 when none does.
inline SymbolEngine::Found SymbolEngine::Match(const SymbolList& list, SymbolKind kind,
                                               std::string_view text, std::size_t at) {
    if (!list.IsSet()) throw LevelFault();
    if (at >= text.size()) return {SymbolKind::None, -1, 0, 0};
    for (const std::int32_t k : list.StartingWith(static_cast<unsigned char>(text[at]))) {
        const std::string& symbol = list.Text(k);
        // A one-byte ASCII candidate already equals the character it was looked up by.
        if ((symbol.size() == 1 && list.IsAscii(k)) ||
            SymbolAt(text, at, symbol, list.Length(k), list.IsAscii(k))) {
            return {kind, k, list.Length(k), symbol.size()};
        }
    }
    return {SymbolKind::None, -1, 0, 0};
}

void SymbolEngine::StoreOperand(std::vector<Value>& tokens, std::string_view operand,
                                Value& ParentSymbol) {
    Store(tokens, Value::FromText(operand));
    if (owner_) owner_->EnumSymbols(tokens.back(), ParentSymbol);
}

void SymbolEngine::Complete(std::vector<Value>& tokens, Value& result, bool& IsError,
                            Value& ParentSymbol) {
    IsError = false;
    if (!owner_) return;
    OpenFinalize finalize(*this, tokens.size());
    TokenList& list = finalize.list();
    for (std::size_t s = 0; s < tokens.size(); ++s) list[s] = std::move(tokens[s]);
    owner_->Finalize(list, static_cast<std::int32_t>(tokens.size()), result, IsError, ParentSymbol);
}

// What one level keeps while it scans.
struct SymbolEngine::Scan {
    std::string_view text;
    std::vector<Value>& tokens;
    std::int32_t exitIndex;
    Value& parent;
    Value parentHolder{};  // ParentSymbol of this level's nodes, kept from node to node
    Value result{};
    std::int32_t j = 1;  // scan position in characters, 1-based
    std::size_t at = 0;  // the same position as a byte offset
    bool skip = false;   // whether plain characters may be passed over quickly
    int exitFirst = -1;  // the folded first byte of this level's exit symbol
};

Value SymbolEngine::ResolveLevel(std::string_view text, Reading& readed, bool& IsError,
                                 std::int32_t ExitNodeIndex, Value& ParentSymbol) {
    if (openLevels_ > kMaxNestedLevels) {
        IsError = true;  // one level deeper than the bound: fails with no event
        return Value();
    }
    try {
        OpenLevel level(*this);
        Scan scan{text, level.tokens(), ExitNodeIndex, ParentSymbol};
        PrepareSkip(scan);
        return ScanLevel(scan, readed, IsError);
    } catch (...) {
        IsError = true;  // any failure of the level's own work, or of an event handler
        return Value();
    }
}

// Whether and up to which exit symbol the level may pass over plain characters: not until
// the lists can be tested at all, since then the first test must fail.
void SymbolEngine::PrepareSkip(Scan& scan) const {
    const Lists& lists = *active_;
    scan.skip = lists.allSet;
    if (scan.exitIndex == -1) return;
    const SymbolList& exits = lists.ExitNodes;
    if (!exits.IsSet() || scan.exitIndex < 0 || scan.exitIndex > exits.Upper()) {
        scan.skip = false;
    } else if (const std::string& exit = exits.Text(scan.exitIndex); !exit.empty()) {
        scan.exitFirst = FoldCase(static_cast<unsigned char>(exit[0]));
    }
}

// Passes over characters that begin no symbol of any kind, nor this level's exit symbol,
// without testing the lists one by one. It stops before the last character, where the end of
// the text decides.
inline void SymbolEngine::SkipPlainCharacters(Scan& scan) const {
    if (!scan.skip) return;
    const Lists& lists = *active_;
    const std::string_view text = scan.text;
    while (scan.at < text.size()) {
        const auto byte = FoldCase(static_cast<unsigned char>(text[scan.at]));
        if (lists.beginsSymbol[byte] || byte == scan.exitFirst) return;
        const std::size_t bytes = byte < 0x80 ? 1 : CharBytes(text, scan.at);
        if (scan.at + bytes >= text.size()) return;
        scan.at += bytes;
        ++scan.j;  // below the text's length, since the last character is not passed here
    }
}

// The node that the enter symbol just passed opens: resolved by a nested level on the rest
// of the text, its result stored after the token in front of it, which gets back what the
// nested level's owner left in ParentSymbol. False when the nested level failed.
[[gnu::always_inline]] inline bool SymbolEngine::ResolveNode(Scan& scan, std::int32_t pair,
                                                             bool& IsError) {
    std::vector<Value>& tokens = scan.tokens;
    if (!tokens.empty()) scan.parentHolder = tokens.back();
    Reading consumed;
    Value node =
        ResolveLevel(scan.text.substr(scan.at), consumed, IsError, pair, scan.parentHolder);
    if (tokens.size() >= kSlots) throw LevelFault();
    if (IsError) return false;
    if (!tokens.empty()) tokens.back() = scan.parentHolder;
    if (!node.IsEmpty()) tokens.push_back(std::move(node));  // an Empty result takes no slot
    scan.j = Advance(scan.j, consumed.characters);
    scan.at += consumed.bytes;
    return true;
}

// ScanLevel and ResolveNode are folded into ResolveLevel, so that each nested level costs one
// stack frame: deep nesting stays fast and light on the stack.

// Scans one level left to right. At each position the exit symbol of this level (if nested),
// then the break, enter and non-symbols are tested in list order; the first found decides.
// Characters where none stands collect into the pending operand text.
[[gnu::always_inline]] inline Value SymbolEngine::ScanLevel(Scan& scan, Reading& readed,
                                                            bool& IsError) {
    const std::string_view text = scan.text;
    std::vector<Value>& tokens = scan.tokens;
    for (;;) {
        const std::int32_t p = scan.j;  // nothing is pending
        const std::size_t pendingAt = scan.at;
        for (;;) {
            SkipPlainCharacters(scan);
            const Found found = FindSymbol(text, scan.at, scan.exitIndex);
            const std::string_view pending = text.substr(pendingAt, scan.at - pendingAt);
            const bool hasPending = p < scan.j;
            if (found.kind == SymbolKind::Exit) {
                if (hasPending) StoreOperand(tokens, pending, scan.parent);
                Complete(tokens, scan.result, IsError, scan.parent);
                readed = {scan.j + (found.length - 1), scan.at + found.bytes};
                return scan.result;
            }
            if (found.kind != SymbolKind::None) {
                if (hasPending) {
                    if (found.kind == SymbolKind::Enter) {
                        Store(tokens, Value::FromText(pending));  // it becomes the parent
                    } else {
                        StoreOperand(tokens, pending, scan.parent);
                    }
                }
                if (found.kind == SymbolKind::Break) {
                    Store(tokens, Value(active_->BreakSymbols.Text(found.index)));
                }
                scan.j = Advance(scan.j, found.length);
                scan.at += found.bytes;
                if (found.kind == SymbolKind::Enter && !ResolveNode(scan, found.index, IsError)) {
                    return Value();
                }
                break;
            }
            // No symbol here. j >= n means this is the last character or past the end.
            const std::size_t bytes = CharBytes(text, scan.at);
            if (scan.exitIndex != -1 && scan.at + bytes >= text.size()) {
                IsError = true;  // the node's text ends without its exit symbol
                return Value();
            }
            if (bytes > 0 && scan.at + bytes == text.size()) {  // j == n: the last character
                StoreOperand(tokens, text.substr(pendingAt), scan.parent);
                Complete(tokens, scan.result, IsError, scan.parent);
                readed = {scan.j, text.size()};
                return scan.result;
            }
            scan.j = Advance(scan.j, 1);
            if (bytes == 0) {  // past the end: the text was empty or ended with a symbol
                Complete(tokens, scan.result, IsError, scan.parent);
                readed = {scan.j, text.size()};
                return scan.result;
            }
            scan.at += bytes;  // the character joins the pending text
        }
    }
}

}  // namespace tallyline
