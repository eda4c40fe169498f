#pragma once

#include <tallyline/Export.h>

#include <exception>

namespace tallyline {

// Raised by a value operation that has no valid result: division by zero, an overflow, an
// argument outside a function's domain, a text that is not a number. It is the core's own
// signal: the engine and the plug-in catch it inside their trapping procedures, and it never
// leaves a public operation of SymbolEngine or MathPlugin.
struct TALLYLINE_EXPORT ValueFault : std::exception {
    const char* what() const noexcept override { return "value fault"; }
};

}  // namespace tallyline
