/*
 * Maps each failure kind to a string literal, so tests can compare kinds by name and a mismatch
 * prints words instead of numbers.
 */
#pragma once

#include <tallyline/plugin/MathPlugin.h>

namespace tallyline {

// A failure kind's name, for the tests' messages.
inline const char* NameOf(Failure kind) {
    // With no default, compilers that check enum switches can warn when a kind lacks a case.
    switch (kind) {
        case Failure::UnclosedBracket:
            return "UnclosedBracket";
        case Failure::UnopenedBracket:
            return "UnopenedBracket";
        case Failure::MissingOperand:
            return "MissingOperand";
        case Failure::AdjacentOperands:
            return "AdjacentOperands";
        case Failure::NotANumber:
            return "NotANumber";
        case Failure::FunctionWithoutBracket:
            return "FunctionWithoutBracket";
        // The 2 GiB text test compares this spelling and "TextTooLong" with literals, so rename
        // them together.
        case Failure::TooManyTokens:
            return "TooManyTokens";
        case Failure::NestedTooDeep:
            return "NestedTooDeep";
        case Failure::TextTooLong:
            return "TextTooLong";
        case Failure::DivisionByZero:
            return "DivisionByZero";
        case Failure::OutsideDomain:
            return "OutsideDomain";
        case Failure::TooLarge:
            return "TooLarge";
        case Failure::OutsideInt32:
            return "OutsideInt32";
    }
    // Two kinds that both land here would compare equal by name.
    return "?";
}

}  // namespace tallyline
