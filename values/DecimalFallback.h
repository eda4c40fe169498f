#pragma once

#include <string_view>

namespace tallyline {

// The correctly rounded Double (ties to even) of an unsigned numeric text: digits with at most
// one point, at least one digit, then an optional exponent ("e" or "E", an optional sign,
// digits). A value too large for a Double reads as infinity, one too small as the nearest Double
// (0 or a subnormal). The text must be numeric; the caller has checked it. Any text length; no
// heap work. Exact integer arithmetic of its own: the same bits on every platform, whatever the
// process locale, the C library's strtod or the floating-point environment. For standard
// libraries whose std::from_chars cannot read a double (libc++ before LLVM 20).
double ReadDecimal(std::string_view text);

}  // namespace tallyline
