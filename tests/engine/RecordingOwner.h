#pragma once

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/values/Value.h>

#include <functional>
#include <string>
#include <vector>

namespace tallyline::testing {

// A token as the logs show it: a Text as itself, a Double as #value, an Int32 as %value and
// Empty as ().
inline std::string Show(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Empty:
            return "()";
        case Value::Kind::Text:
            return std::string(value.text());
        case Value::Kind::Double:
            return "#" + ToText(value);
        case Value::Kind::Int32:
            return "%" + ToText(value);
    }
    return "?";
}

// An owner that logs every event with its arguments, one line each:
//   "enum 12 ^ -"            operand slot, then ParentSymbol
//   "final 32|-|12 ^ SQR"    tokens joined by |, then ParentSymbol
// It also checks on each Finalize that every slot from TotalCount up is Empty. By default
// it writes "R1", "R2", ... into ExpressionResult; a test may replace that reaction.
class RecordingOwner : public SymbolEngineEvents {
public:
    std::vector<std::string> log;
    bool spareSlotsEmpty = true;
    int finalizes = 0;
    std::function<void(TokenList&, std::int32_t, Value&, bool&, Value&)> onFinalize;
    std::function<void(Value&, Value&)> onEnum;

    void Clear() {
        log.clear();
        finalizes = 0;
    }

    void EnumSymbols(Value& Symbol, Value& ParentSymbol) override {
        log.push_back("enum " + Show(Symbol) + " ^ " + Show(ParentSymbol));
        if (onEnum) onEnum(Symbol, ParentSymbol);
    }

    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool& ReportError, Value& ParentSymbol) override {
        std::string tokens;
        for (std::int32_t s = 0; s < TotalCount; ++s) {
            tokens += (s ? "|" : "") + Show(SymbolReferences[static_cast<std::size_t>(s)]);
        }
        for (std::size_t s = static_cast<std::size_t>(TotalCount); s < SymbolReferences.size();
             ++s) {
            if (!SymbolReferences[s].IsEmpty()) spareSlotsEmpty = false;
        }
        log.push_back("final " + tokens + " ^ " + Show(ParentSymbol));
        ++finalizes;
        if (onFinalize) {
            onFinalize(SymbolReferences, TotalCount, ExpressionResult, ReportError, ParentSymbol);
        } else {
            ExpressionResult = Value("R" + std::to_string(finalizes));
        }
    }
};

// The calculator's lists: the 20 break symbols, the pair ( and ), and tab, CR LF and blank.
void UseCalculatorLists(SymbolEngine& engine);

}  // namespace tallyline::testing
