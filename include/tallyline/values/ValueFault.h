#pragma once

#include <tallyline/Export.h>

#include <exception>

namespace tallyline {

// Raised by a value operation that has no valid result: division by zero, an overflow, an
// argument outside a function's domain, a text that is not a number; Value's accessors and
// ToText throw it to their callers. It is the core's own signal: the layers built on values
// catch it inside their trapping procedures, so that none of their public operations lets it
// out.
struct TALLYLINE_EXPORT ValueFault : std::exception {
    const char* what() const noexcept override { return "value fault"; }
};

}  // namespace tallyline
