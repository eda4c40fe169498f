#!/usr/bin/env bash
# Checks Tallyline as something to install and build on: the core installed into a temporary
# prefix, as a static and as a shared library, with both examples built against it through
# its CMake package and one through pkg-config, and the calculator of the shared build started
# from the prefix; then the Debian packages, built with the distribution's flags
# (scripts/build-packages.sh): hardening-check, blhc, a software catalog composed from them,
# lintian, bit-identical packages from two clones, installed with apt-get, the calculator
# started from /usr/bin under a private X server, the examples built against /usr, the
# packages removed again; the same for the packages of a shared build (with the runtime
# package); and last a distribution's own build with dh (scripts/dh-build-test.sh).
# Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs  # for the package builds it runs
work=$(mktemp -d)
# The library's version, as project() in CMakeLists.txt gives it; the SONAME and the runtime
# package carry it.
version=$(sed -n 's/^project(Tallyline VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installed=0
source scripts/x-session.sh

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}
cleanup() {
  set +e  # clean up as far as possible, whatever fails
  x_session_stop
  if ((installed)); then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tallyline libtallyline-dev \
      libtallyline-core${version} >/dev/null 2>&1 || true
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

# check_exports LIBRARY: the shared core exports its public classes and ToText, nothing else.
check_exports() {
  local exported others
  exported=$(nm -D --defined-only "$1" | c++filt | cut -d' ' -f3-)
  others=$(grep -v -E '^((typeinfo|typeinfo name|vtable) for )?tallyline::(Value|ValueFault|SymbolEngine|SymbolEngineEvents|MathPlugin)(::|$)' <<<"$exported" |
    grep -v -E '^tallyline::ToText' || true)
  [[ -z "$others" ]] || { echo "FAILED: $(basename "$1") also exports:"; echo "$others"; return 1; }
  grep -q '^tallyline::MathPlugin::MathExpression' <<<"$exported" ||
    { echo "FAILED: $(basename "$1") does not export MathExpression"; return 1; }
  echo "ok: $(basename "$1") exports $(wc -l <<<"$exported") symbols, all of the public classes and ToText"
}
# check_lintian DEB...: no error; the warnings are listed.
check_lintian() {
  if ! lintian --fail-on error "$@" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    echo "FAILED: lintian reports errors"
    return 1
  fi
  grep -v "running with root privileges" "$work/lintian.log" | sed 's/^/lintian: /' || true
}
# start_installed: /usr/bin/tallyline shows its window in the private X server.
start_installed() {
  /usr/bin/tallyline >"$work/tallyline.log" 2>&1 &
  local app=$! window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tallyline$' | head -n1 || true)
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  [[ -n "$window" ]] || { echo "FAILED: /usr/bin/tallyline showed no window"; cat "$work/tallyline.log"; return 1; }
  echo "ok: /usr/bin/tallyline shows its window"
}
apt_install() { as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
apt_remove() { as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$@" >/dev/null; }

echo "== Debian packages, with the distribution's flags"
build=build-package
bash scripts/build-packages.sh "$build" >"$work/build-packages.log" ||
  { cat "$work/build-packages.log"; exit 1; }
grep -E '^(SOURCE_DATE_EPOCH|CXXFLAGS|LDFLAGS)=' "$work/build-packages.log"
mkdir "$work/unpacked"
dpkg-deb -x "$build"/tallyline_*.deb "$work/unpacked"
bash scripts/hardening.sh "$work/unpacked/usr/bin/tallyline"
# blhc reads the logs of dpkg-buildpackage, which begin by naming the source package.
{ echo "dpkg-buildpackage: info: source package tallyline"; cat "$build/build.log"; } >"$work/blhc.log"
blhc --arch="$(dpkg --print-architecture)" "$work/blhc.log" || { echo "FAILED: blhc"; exit 1; }
echo "ok: blhc finds the distribution's flags on every compile and link line"

# A software centre's catalog, composed from the package's files, lists the calculator with its
# icons.
appstreamcli compose --no-net --print-report=short --origin=tallyline --prefix=/usr \
  --result-root="$work/catalog" "$work/unpacked" >"$work/compose.log" 2>&1 ||
  { cat "$work/compose.log"; echo "FAILED: appstreamcli compose"; exit 1; }
catalog=$(find "$work/catalog" -name 'tallyline.xml.gz' -print -quit)
[[ -n "$catalog" ]] && zcat "$catalog" | grep -q '<id>org.tallyline.Tallyline</id>' ||
  { cat "$work/compose.log"; echo "FAILED: the catalog has no org.tallyline.Tallyline"; exit 1; }
for size in 64x64 128x128; do
  [[ -n "$(find "$work/catalog" -path "*icons*/$size/*.png" -print -quit)" ]] ||
    { cat "$work/compose.log"; echo "FAILED: the catalog has no $size icon"; exit 1; }
done
echo "ok: appstreamcli compose puts org.tallyline.Tallyline and its icons in the catalog"

# The same commit, cloned twice into different folders, gives bit-identical packages.
for clone in a b; do
  git clone -q --no-local "$root" "$work/clone-$clone"
  (cd "$work/clone-$clone" && bash scripts/build-packages.sh build >/dev/null) ||
    { echo "FAILED: packages from clone $clone"; exit 1; }
done
for deb in "$work"/clone-a/build/*.deb; do
  name=$(basename "$deb")
  if ! cmp -s "$deb" "$work/clone-b/build/$name"; then
    command -v diffoscope >/dev/null && diffoscope "$deb" "$work/clone-b/build/$name" | head -n 60
    echo "FAILED: $name differs between two clones"
    exit 1
  fi
  echo "ok: $name is bit-identical from two clones ($(sha256sum <"$deb" | cut -c1-16)...)"
done

echo "== the core installed into a prefix: static"
cmake --install "$build" --prefix "$work/static" >/dev/null
build_examples "$work/static" "$work/examples-static"

echo "== the core installed into a prefix: shared"
cmake -S . -B "$work/shared-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build "$work/shared-build" -j "$jobs" >/dev/null
cmake --install "$work/shared-build" --prefix "$work/shared" >/dev/null
library=$(find "$work/shared" -type f -name 'libtallyline_core.so.*' -print -quit)
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ "$soname" == libtallyline_core.so.${version} ]] || { echo "FAILED: SONAME '$soname'"; exit 1; }
echo "ok: SONAME $soname"
check_exports "$library"
# The calculator installed with it finds it through its RPATH, wherever the prefix is.
mv "$work/shared" "$work/shared-moved"
found=$(ldd "$work/shared-moved/bin/tallyline" | awk '/libtallyline_core/ {print $3}')
[[ "$found" == "$work/shared-moved/"* ]] || { echo "FAILED: bin/tallyline finds the core at '$found'"; exit 1; }
QT_QPA_PLATFORM=offscreen timeout 3 "$work/shared-moved/bin/tallyline" >"$work/prefix-start.log" 2>&1 &&
  status=0 || status=$?
[[ $status == 124 ]] || { cat "$work/prefix-start.log"; echo "FAILED: bin/tallyline of the prefix ended with $status"; exit 1; }
echo "ok: bin/tallyline of a moved prefix finds its core and runs"
mv "$work/shared-moved" "$work/shared"
# The example built with plain g++ and pkg-config has no RPATH of its own.
export LD_LIBRARY_PATH=$(dirname "$library")
build_examples "$work/shared" "$work/examples-shared"
unset LD_LIBRARY_PATH

echo "== the packages, checked"
debs=("$build"/tallyline_*.deb "$build"/libtallyline-dev_*.deb)
for deb in "${debs[@]}"; do echo "built: $(basename "$deb")"; done
depends=$(dpkg-deb -f "$build"/tallyline_*.deb Depends)
echo "tallyline depends on: $depends"
if grep -q -- '-dev' <<<"$depends"; then echo "FAILED: tallyline depends on a -dev package"; exit 1; fi
check_lintian "${debs[@]}"

echo "== installed with apt-get"
installed=1
apt_install "${debs[@]/#/$root/}"
test -x /usr/bin/tallyline
build_examples /usr "$work/examples-system"
x_session_start
start_installed
apt_remove tallyline libtallyline-dev
installed=0
[[ ! -e /usr/bin/tallyline ]] || { echo "FAILED: /usr/bin/tallyline is still there"; exit 1; }
echo "ok: packages removed"

echo "== the packages of a shared build"
shared_build=build-package-shared
bash scripts/build-packages.sh "$shared_build" -DBUILD_SHARED_LIBS=ON >"$work/build-packages-shared.log" ||
  { cat "$work/build-packages-shared.log"; exit 1; }
shared_debs=("$shared_build"/libtallyline-core${version}_*.deb "$shared_build"/tallyline_*.deb
  "$shared_build"/libtallyline-dev_*.deb)
for deb in "${shared_debs[@]}"; do echo "built: $(basename "$deb") (depends on: $(dpkg-deb -f "$deb" Depends))"; done
dpkg-deb -f "$shared_build"/tallyline_*.deb Depends | grep -q "libtallyline-core${version} (= " ||
  { echo "FAILED: tallyline does not depend on libtallyline-core${version}"; exit 1; }
check_lintian "${shared_debs[@]}"
mkdir "$work/unpacked-shared"
dpkg-deb -x "$shared_build"/libtallyline-core${version}_*.deb "$work/unpacked-shared"
check_exports "$(find "$work/unpacked-shared" -name 'libtallyline_core.so.*' -print -quit)"
installed=1
apt_install "${shared_debs[@]/#/$root/}"
found=$(ldd /usr/bin/tallyline | awk '/libtallyline_core/ {print $3}')
[[ "$(realpath -e "$found" 2>/dev/null)" == /usr/lib/*/libtallyline_core.so.${version} ]] ||
  { echo "FAILED: /usr/bin/tallyline finds the core at '$found'"; exit 1; }
echo "ok: /usr/bin/tallyline finds the packaged core at $found"
start_installed
build_examples /usr "$work/examples-system-shared"
apt_remove tallyline libtallyline-dev libtallyline-core${version}
installed=0
echo "ok: the shared packages install, start and are removed"

echo "== a distribution's own build"
bash scripts/dh-build-test.sh
echo "package checks passed"
