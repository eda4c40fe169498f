// A boolean evaluator built on SymbolEngine alone, to show the engine apart from arithmetic.
// It owns an engine with symbol lists of its own (the operators NOT, AND and OR, brackets,
// blanks) and gives the tokens meaning in the engine's two events. Operands are the words
// TRUE and FALSE; NOT binds tightest, then AND, then OR. Each line of standard input gives
// TRUE, FALSE or "Error!".
//
//   $ printf 'NOT (TRUE AND FALSE)\nTRUE OR\n' | boolean
//   TRUE
//   Error!
#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tallyline::TokenList;
using tallyline::Value;

// The owner of the engine's events: it turns the words into truth values as the engine
// stores them, and each completed level (a bracket, or the whole line) into one truth value.
class BooleanOwner : public tallyline::SymbolEngineEvents {
public:
    // An operand text, as soon as the engine stores it: the owner may rewrite the slot.
    void EnumSymbols(Value& Symbol, Value&) override {
        if (const std::optional<bool> truth = Word(Symbol)) Symbol = Value(std::int32_t{*truth});
    }

    // A completed level: its tokens are truth values (Int32 1 or 0, also those of brackets
    // already resolved) and the operator texts.
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool& ReportError, Value& ParentSymbol) override {
        // A word written directly in front of a bracket, as in TRUE(FALSE), is malformed.
        if (ParentSymbol.kind() == Value::Kind::Int32 || IsOther(ParentSymbol)) {
            ReportError = true;
            return;
        }
        tokens_ = &SymbolReferences;
        count_ = TotalCount;
        at_ = 0;
        const std::optional<bool> truth = Or();
        if (!truth || at_ != count_) {
            ReportError = true;
            return;
        }
        ExpressionResult = Value(std::int32_t{*truth});
    }

private:
    static std::optional<bool> Word(const Value& token) {
        if (token.kind() != Value::Kind::Text) return std::nullopt;
        if (Is(token, "TRUE")) return true;
        if (Is(token, "FALSE")) return false;
        return std::nullopt;
    }
    static bool Is(const Value& token, std::string_view word) {
        if (token.kind() != Value::Kind::Text || token.text().size() != word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char c = token.text()[k];
            if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != word[k]) return false;
        }
        return true;
    }
    // Any Text but an operator: an unknown word.
    static bool IsOther(const Value& token) {
        return token.kind() == Value::Kind::Text && !Is(token, "NOT") && !Is(token, "AND") &&
               !Is(token, "OR");
    }

    const Value* Next() const {
        return at_ < count_ ? &(*tokens_)[static_cast<std::size_t>(at_)] : nullptr;
    }
    bool Accept(std::string_view word) {
        if (Next() && Is(*Next(), word)) {
            ++at_;
            return true;
        }
        return false;
    }

    // or := and { OR and }
    std::optional<bool> Or() {
        std::optional<bool> left = And();
        while (left && Accept("OR")) {
            const std::optional<bool> right = And();
            left = right ? std::optional<bool>(*left || *right) : std::nullopt;
        }
        return left;
    }
    // and := not { AND not }
    std::optional<bool> And() {
        std::optional<bool> left = Not();
        while (left && Accept("AND")) {
            const std::optional<bool> right = Not();
            left = right ? std::optional<bool>(*left && *right) : std::nullopt;
        }
        return left;
    }
    // not := NOT not | truth value
    std::optional<bool> Not() {
        if (Accept("NOT")) {
            const std::optional<bool> operand = Not();
            return operand ? std::optional<bool>(!*operand) : std::nullopt;
        }
        const Value* token = Next();
        if (!token || token->kind() != Value::Kind::Int32) return std::nullopt;
        ++at_;
        return token->integer() != 0;
    }

    TokenList* tokens_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t at_ = 0;
};

}  // namespace

int main() {
    BooleanOwner owner;
    tallyline::SymbolEngine engine(&owner);
    engine.SetNonSymbols({" ", "\t"});
    engine.SetBreakSymbols({"NOT", "AND", "OR"});
    engine.SetNodeSymbols({"("}, {")"});

    std::string line;
    while (std::getline(std::cin, line)) {
        std::int32_t readed = 0;
        bool isError = false;
        Value parent;
        const Value truth = engine.ExpressionResolver(line, readed, isError, -1, parent);
        if (isError || truth.kind() != Value::Kind::Int32) {
            std::cout << "Error!\n";
        } else {
            std::cout << (truth.integer() ? "TRUE" : "FALSE") << '\n';
        }
    }
}
