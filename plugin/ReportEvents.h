#pragma once

#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/plugin/MathPlugin.h>

#include <cstdint>
#include <optional>

#include "engine/Places.h"
#include "plugin/FailurePlaces.h"
#include "plugin/FinalizeLevel.h"

namespace tallyline::math {

// The owner of the report's engine: the plug-in's handler over the report's policy. The engine
// hands it each level's places; the first failure, of the scan or of a level, is recorded with
// its kind and place, and ends the resolution as it does for the plain owner.
class ReportEvents {
public:
    static constexpr bool LeavesSpareSlotsEmpty = true;  // as the plain owner
    static constexpr bool HearsEnumSymbols = false;
    static constexpr bool WantsPlaces = true;

    void Start() { first_.reset(); }
    const std::optional<FailureAt>& First() const { return first_; }

    void Placed(const LevelPlaces& places) { places_.level = places; }
    void Failed(ScanFault why, TextRange at) {
        if (!first_) first_ = FailureAt{KindOf(why), at, {}};
    }
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool& ReportError, Value& ParentSymbol) {
        FinalizeLevel(SymbolNamed(ParentSymbol), SymbolReferences, TotalCount, ExpressionResult,
                      ReportError, ParentSymbol, places_);
    }

private:
    static Failure KindOf(ScanFault why) {
        switch (why) {
            case ScanFault::TooManyTokens:
                return Failure::TooManyTokens;
            case ScanFault::NestedTooDeep:
                return Failure::NestedTooDeep;
            case ScanFault::MissingExit:
                return Failure::UnclosedBracket;
            case ScanFault::TextTooLong:
                return Failure::TextTooLong;
            case ScanFault::KindNotSet:  // the plug-in sets every kind
                break;
        }
        return Failure::NotANumber;
    }

    std::optional<FailureAt> first_;
    Places places_{{}, &first_};
};

}  // namespace tallyline::math
