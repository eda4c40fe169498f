#!/usr/bin/env bash
# check-exports.sh LIBRARY: the dynamic symbols a shared libtallyline_core defines are exactly
# the public API that tests/library/exported-symbols.txt lists, by demangled name: the public
# members of the installed headers' classes, their vtables and type information where callers
# derive or catch, ToText and LibraryVersion; nothing nested, private or internal. A change of
# the public API changes that list in the same commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
library=$1
expected=$root/tests/library/exported-symbols.txt
actual=$(nm -D --defined-only "$library" | c++filt | cut -d' ' -f3- | sort -u)
if ! diff <(sort -u "$expected") <(printf '%s\n' "$actual") >/dev/null; then
  echo "FAILED: $(basename "$library") exports other symbols than the public API (< expected, > exported):"
  diff <(sort -u "$expected") <(printf '%s\n' "$actual") | grep '^[<>]' || true
  exit 1
fi
echo "ok: $(basename "$library") exports the $(wc -l <<<"$actual") symbols of the public API and nothing else"
