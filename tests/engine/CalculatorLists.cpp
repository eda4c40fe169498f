/*
 * Gives an engine the symbol lists of a calculator; each call sets one kind, so a test can replace
 * a single kind afterwards.
 */
#include "engine/RecordingOwner.h"

namespace tallyline::testing {

void UseCalculatorLists(SymbolEngine& engine) {
    engine.SetNonSymbols({"\t", "\r\n", " "});
    engine.SetBreakSymbols({"+",   "-",   "*",   "/",   "^",   "AND", "OR",  "MOD", "XOR", "SQR",
                            "TAN", "ATN", "SIN", "COS", "EXP", "LOG", "ABS", "SGN", "EQV", "IMP"});
    engine.SetNodeSymbols({"("}, {")"});
}

}  // namespace tallyline::testing
