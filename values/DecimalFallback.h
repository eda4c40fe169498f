#pragma once

#include <string_view>

namespace tallyline {

// The correctly rounded Double of an unsigned numeric text (digits with at most one point, at
// least one digit, then an optional exponent: "e" or "E", an optional sign, digits), for
// standard libraries whose std::from_chars cannot read a double (libc++ before LLVM 20). A value
// too large for a Double reads as infinity, one too small as the nearest Double (0 or a
// subnormal). The text must be numeric; the caller has checked it. Any text length; no heap
// work. Independent of the process locale. Correct rounding rests on the C library's strtod,
// which glibc, musl and the BSDs and macOS provide.
double ReadDecimalWithStrtod(std::string_view text);

}  // namespace tallyline
