#!/usr/bin/env bash
# hardening-check on a binary: every feature of dpkg-buildflags' hardening=+all on Debian 12
# must be there (position independent, stack protector, fortified functions, read-only
# relocations, immediate binding). Control-flow integrity is not among them on Debian 12 (its
# dpkg has no such feature), so it is reported, not required; stack clash protection is
# reported as unknown, which hardening-check does not count as a failure.
#
# hardening-check finds fortification by the checked functions a binary calls (__memcpy_chk and
# the like). A binary compiled with _FORTIFY_SOURCE in which no copy has a size the compiler
# knows calls none: the calculator of a shared build, whose copies with known sizes are all in
# the shared core, copies only into Qt's containers, whose buffers are sized at run time. For
# such a binary, given UNSTRIPPED, the same binary before stripping (the same build ID), each
# call to a function that hardening-check lists as unprotected must come from glibc's
# fortifying wrapper (bits/*_fortified.h: the wrapper was compiled in, and left the size
# unchecked as unknown) or from libstdc++'s headers (which call the compiler's built-ins, never
# fortified); at least one must come from the wrapper, and none from anywhere else.
# Usage: hardening.sh BINARY [UNSTRIPPED]
set -euo pipefail
binary=$1
unstripped=${2:-}
if report=$(hardening-check --nocfprotection "$binary"); then
  echo "$report" | sed 's/^/hardening-check: /'
  exit 0
fi
report=$(hardening-check --nocfprotection --verbose "$binary" || true)
failures=$(grep -E '^ [^:]+: no' <<<"$report" | grep -v '(ignored)' || true)
if [[ -z "$unstripped" || "$failures" != " Fortify Source functions: no, only unprotected functions found!" ]]; then
  echo "$report"
  echo "FAILED: hardening-check $binary"
  exit 1
fi

build_id() { readelf -n "$1" | sed -n 's/.*Build ID: //p'; }
[[ -n "$(build_id "$binary")" && "$(build_id "$binary")" == "$(build_id "$unstripped")" ]] ||
  { echo "$report"; echo "FAILED: $unstripped is not $binary before stripping"; exit 1; }
unprotected=$(sed -n 's/^\tunprotected: //p' <<<"$report" | paste -sd'|')
# The source line of the innermost inlined function before each call, as file names.
sources=$(objdump -dl --no-show-raw-insn "$unstripped" |
  awk -v functions="^<($unprotected)@plt>$" '/^\/.*:[0-9]+/ {source = $1}
    /\tcall / && $NF ~ functions {sub(/:[0-9]+.*$/, "", source); print $NF, source}' | sort | uniq -c)
wrapped=$(grep -c -E ' /usr/include/[^ ]*/bits/[^ /]*_fortified\.h$' <<<"$sources" || true)
others=$(grep -v -E ' (/usr/include/[^ ]*/bits/[^ /]*_fortified\.h|/usr/include/c\+\+/[^ ]*)$' <<<"$sources" || true)
if ((wrapped == 0)) || [[ -n "$others" ]]; then
  echo "$report"
  echo "calls to the unprotected functions, by the source they come from:"
  echo "$sources"
  echo "FAILED: $binary: fortification missing from some calls"
  exit 1
fi
echo "$report" | grep -v -e 'Fortify Source functions' -e $'^\t' | sed 's/^/hardening-check: /'
echo "hardening-check:  Fortify Source functions: compiled in, no size known at compile time; calls, by source:"
echo "$sources" | sed 's/^/hardening-check:  /'
