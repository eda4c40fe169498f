#!/usr/bin/env bash
# Checks Tallyline as something to install and build on: the core installed into a temporary
# prefix, as a static and as a shared library, with both examples built against it through
# its CMake package and one through pkg-config; then the two Debian packages, checked with
# lintian, installed with apt-get, the calculator started from /usr/bin under a private X
# server, the examples built against /usr, and the packages removed again.
# Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
work=$(mktemp -d)
installed=0
source scripts/x-session.sh

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}
cleanup() {
  set +e  # clean up as far as possible, whatever fails
  x_session_stop
  if ((installed)); then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tallyline libtallyline-dev \
      >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# check_lines PROGRAM: feeds each row's input to PROGRAM and compares its answer; rows are
# "input|expected", one a line.
check_lines() {
  local program=$1 input expected got failures=0
  while IFS='|' read -r input expected; do
    got=$(printf '%s\n' "$input" | "$program")
    if [[ "$got" != "$expected" ]]; then
      echo "FAILED: $(basename "$program") '$input': expected '$expected', got '$got'"
      failures=$((failures + 1))
    fi
  done
  ((failures == 0)) && echo "ok: $(basename "$program") answers every row"
  return "$failures"
}
arithmetic_rows() {
  printf '%s|%s\n' \
    '2*12-(-19*4*sqr(32-12))' '363.8823325799681' '0.1+0.2' '0.30000000000000004' \
    '' '0' '2^100' '1.2676506002282294e30' '1/0' 'Error!' '2(3)' 'Error!' '7-3 MOD 2' '0'
}
boolean_rows() {
  printf '%s|%s\n' \
    'TRUE' 'TRUE' 'NOT (TRUE AND FALSE)' 'TRUE' 'true and not false or false' 'TRUE' \
    'FALSE OR (FALSE AND TRUE)' 'FALSE' 'NOT NOT FALSE' 'FALSE' 'TRUE OR' 'Error!' \
    'TRUE(FALSE)' 'Error!' 'MAYBE' 'Error!' '(TRUE' 'Error!'
}
# build_examples PREFIX FOLDER: both examples through find_package, one through pkg-config.
build_examples() {
  local prefix=$1 out=$2 pc
  cmake -S examples -B "$out" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$out" -j "$jobs" >/dev/null
  pc=$(dirname "$(find "$prefix" -maxdepth 4 -path '*/pkgconfig/tallyline.pc' -print -quit)")
  # shellcheck disable=SC2046
  g++ -std=c++20 -o "$out/evaluate_lines_pc" examples/evaluate_lines.cpp \
    $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs tallyline)
  arithmetic_rows | check_lines "$out/evaluate_lines"
  arithmetic_rows | check_lines "$out/evaluate_lines_pc"
  boolean_rows | check_lines "$out/boolean"
}

echo "== Release build for the packages"
build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

echo "== the core installed into a prefix: static"
cmake --install "$build" --prefix "$work/static" >/dev/null
build_examples "$work/static" "$work/examples-static"

echo "== the core installed into a prefix: shared"
cmake -S . -B "$work/shared-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DTALLYLINE_WINDOW=OFF -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build "$work/shared-build" -j "$jobs" >/dev/null
cmake --install "$work/shared-build" --prefix "$work/shared" >/dev/null
library=$(find "$work/shared" -type f -name 'libtallyline_core.so.*' -print -quit)
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ "$soname" == libtallyline_core.so.0.2 ]] || { echo "FAILED: SONAME '$soname'"; exit 1; }
echo "ok: SONAME $soname"
export LD_LIBRARY_PATH=$(dirname "$library")
build_examples "$work/shared" "$work/examples-shared"
unset LD_LIBRARY_PATH

echo "== Debian packages"
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null 2>&1)
debs=("$build"/tallyline_*.deb "$build"/libtallyline-dev_*.deb)
for deb in "${debs[@]}"; do echo "built: $(basename "$deb")"; done
depends=$(dpkg-deb -f "$build"/tallyline_*.deb Depends)
echo "tallyline depends on: $depends"
if grep -q -- '-dev' <<<"$depends"; then echo "FAILED: tallyline depends on a -dev package"; exit 1; fi
# lintian must report no error; its warnings are listed.
if ! lintian --fail-on error "${debs[@]}" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  echo "FAILED: lintian reports errors"
  exit 1
fi
grep -v "running with root privileges" "$work/lintian.log" | sed 's/^/lintian: /' || true

echo "== installed with apt-get"
installed=1
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${debs[@]/#/$root/}" >/dev/null
test -x /usr/bin/tallyline
build_examples /usr "$work/examples-system"

x_session_start
/usr/bin/tallyline >"$work/tallyline.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tallyline$' | head -n1 || true)
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
[[ -n "$window" ]] || { echo "FAILED: /usr/bin/tallyline showed no window"; cat "$work/tallyline.log"; exit 1; }
echo "ok: /usr/bin/tallyline shows its window"

as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tallyline libtallyline-dev >/dev/null
installed=0
[[ ! -e /usr/bin/tallyline ]] || { echo "FAILED: /usr/bin/tallyline is still there"; exit 1; }
echo "ok: packages removed"
echo "package checks passed"
