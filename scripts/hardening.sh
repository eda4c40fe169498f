#!/usr/bin/env bash
# hardening-check on a binary: every feature of dpkg-buildflags' hardening=+all on Debian 12
# must be there (position independent, stack protector, fortified functions, read-only
# relocations, immediate binding). Control-flow integrity is not among them on Debian 12 (its
# dpkg has no such feature), so it is reported, not required; stack clash protection is
# reported as unknown, which hardening-check does not count as a failure.
# Usage: hardening.sh BINARY
set -euo pipefail
report=$(hardening-check --nocfprotection "$1") ||
  { echo "$report"; echo "FAILED: hardening-check $1"; exit 1; }
echo "$report" | sed 's/^/hardening-check: /'
