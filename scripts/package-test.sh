#!/usr/bin/env bash
# Checks Tallyline as something to install and build on: the core installed into a temporary
# prefix, as a static and as a shared library, with both examples built against it through
# its CMake package and one through pkg-config, and the calculator of the shared build started
# from the prefix; then the Debian packages of a static and of a shared build alike, built with
# the distribution's flags (scripts/build-packages.sh): hardening (scripts/hardening.sh), blhc,
# a software catalog composed from them, bit-identical packages from two clones, lintian with
# every tag on (-EvIL +pedantic) and none reported, Multi-Arch fields, a static library without
# debug sections, the shared library's exports (scripts/check-exports.sh), symbols file and
# ldconfig trigger; then each build's packages installed with apt-get, the calculator started
# from /usr/bin under a private X server, the examples built against /usr, the packages removed
# again; and last a distribution's own build with dh (scripts/dh-build-test.sh).
# Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse HEAD)  # what the two clones build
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
  shift
  while IFS='|' read -r input expected; do
    got=$(printf '%s\n' "$input" | "$program" "$@")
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
# With --why: successes as without it, failures with what failed and where.
why_rows() {
  printf '%s|%s\n' \
    '2*sqr(16)' '8' '2*(3+' 'Error! a bracket opened and not closed, character 3: (' \
    '1+sqr(-1)' "Error! SQR: outside the function's domain, characters 3-9: sqr(-1)" \
    '1+2/0' 'Error! division by zero, characters 3-5: 2/0'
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
  arithmetic_rows | grep -v Error | check_lines "$out/evaluate_lines" --why
  why_rows | check_lines "$out/evaluate_lines" --why
  [[ $("$out/evaluate_lines" --help) == *--why* ]] || {
    echo "FAILED: evaluate_lines --help does not list --why"
    return 1
  }
  boolean_rows | check_lines "$out/boolean"
}

# check_lintian DEB...: lintian with every tag, pedantic and experimental ones included, and
# overrides shown, reports nothing.
check_lintian() {
  lintian -EvIL +pedantic "$@" >"$work/lintian.log" 2>&1 || true
  local tags
  tags=$(grep -v -E '^N: |running with root privileges' "$work/lintian.log" || true)
  [[ -z "$tags" ]] || { echo "$tags"; echo "FAILED: lintian reports tags on $*"; return 1; }
  echo "ok: lintian -EvIL +pedantic reports nothing on $(basename -a "$@" | paste -sd' ')"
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

# check_debs KIND BUILD [CMAKE OPTION...]: the packages of a build with the distribution's flags
# (scripts/build-packages.sh BUILD CMAKE OPTION...), checked alike for a static and a shared
# build.
check_debs() {
  local kind=$1 build=$2 deb name unpacked=$work/unpacked-$1 library=
  shift 2
  echo "== Debian packages of a $kind build, with the distribution's flags"
  bash scripts/build-packages.sh "$build" "$@" >"$work/build-packages-$kind.log" 2>&1 ||
    { cat "$work/build-packages-$kind.log"; exit 1; }
  grep -E '^(SOURCE_DATE_EPOCH|CXXFLAGS|LDFLAGS)=|^Packages' "$work/build-packages-$kind.log"
  mkdir "$unpacked"
  for deb in "$build"/*.deb; do
    echo "built: $(basename "$deb") (depends on: $(dpkg-deb -f "$deb" Depends))"
    dpkg-deb -x "$deb" "$unpacked"
  done
  bash scripts/hardening.sh "$unpacked/usr/bin/tallyline" "$build/window/tallyline"
  if [[ $kind == shared ]]; then
    library=$(find "$unpacked" -type f -name 'libtallyline_core.so.*' -print -quit)
    bash scripts/hardening.sh "$library" "$build/$(basename "$library")"
  fi
  # blhc reads the logs of dpkg-buildpackage, which begin by naming the source package.
  { echo "dpkg-buildpackage: info: source package tallyline"; cat "$build/build.log"; } >"$work/blhc.log"
  blhc --arch="$(dpkg --print-architecture)" "$work/blhc.log" || { echo "FAILED: blhc"; exit 1; }
  echo "ok: blhc finds the distribution's flags on every compile and link line"

  # A software centre's catalog, composed from the package's files, lists the calculator with
  # its icons.
  rm -rf "$work/catalog"
  appstreamcli compose --no-net --print-report=short --origin=tallyline --prefix=/usr \
    --result-root="$work/catalog" "$unpacked" >"$work/compose.log" 2>&1 ||
    { cat "$work/compose.log"; echo "FAILED: appstreamcli compose"; exit 1; }
  catalog=$(find "$work/catalog" -name 'tallyline.xml.gz' -print -quit)
  [[ -n "$catalog" ]] && zcat "$catalog" | grep -q '<id>org.tallyline.Tallyline</id>' ||
    { cat "$work/compose.log"; echo "FAILED: the catalog has no org.tallyline.Tallyline"; exit 1; }
  for size in 64x64 128x128; do
    [[ -n "$(find "$work/catalog" -path "*icons*/$size/*.png" -print -quit)" ]] ||
      { cat "$work/compose.log"; echo "FAILED: the catalog has no $size icon"; exit 1; }
  done
  echo "ok: appstreamcli compose puts org.tallyline.Tallyline and its icons in the catalog"

  # The same commit, cloned twice into different folders, gives bit-identical packages; the
  # commit is the one checked out when this test began, whatever is committed meanwhile.
  for clone in a b; do
    git clone -q --no-local "$root" "$work/clone-$kind-$clone"
    git -C "$work/clone-$kind-$clone" checkout -q "$commit"
    (cd "$work/clone-$kind-$clone" && bash scripts/build-packages.sh build "$@" >/dev/null 2>&1) ||
      { echo "FAILED: packages from clone $clone"; exit 1; }
  done
  for deb in "$work/clone-$kind-a"/build/*.deb; do
    name=$(basename "$deb")
    if ! cmp -s "$deb" "$work/clone-$kind-b/build/$name"; then
      command -v diffoscope >/dev/null && diffoscope "$deb" "$work/clone-$kind-b/build/$name" | head -n 60
      echo "FAILED: $name differs between two clones"
      exit 1
    fi
    echo "ok: $name is bit-identical from two clones ($(sha256sum <"$deb" | cut -c1-16)...)"
  done
  rm -rf "$work/clone-$kind-a" "$work/clone-$kind-b"

  check_lintian "$build"/*.deb
  # The library's packages install side by side for several architectures; the calculator not.
  for deb in "$build"/*.deb; do
    name=$(dpkg-deb -f "$deb" Package)
    case $name in
      libtallyline-*) [[ "$(dpkg-deb -f "$deb" Multi-Arch)" == same ]] ||
        { echo "FAILED: $name is not Multi-Arch: same"; exit 1; } ;;
      *) [[ "$(dpkg-deb -f "$deb" Multi-Arch)" == no ]] || { echo "FAILED: $name is Multi-Arch"; exit 1; } ;;
    esac
  done
  echo "ok: the library's packages are Multi-Arch: same"
  local archive
  archive=$(find "$unpacked" -name 'libtallyline_core.a' -print -quit)
  if [[ -n "$archive" ]]; then
    local sections symbols
    sections=$(readelf -S -W "$archive")
    symbols=$(nm -C "$archive")
    ! grep -q -E ' \.(debug_|comment)' <<<"$sections" || { echo "FAILED: $archive keeps debug sections"; exit 1; }
    grep -q ' T tallyline::MathPlugin::MathExpression(' <<<"$symbols" ||
      { echo "FAILED: $archive lost its symbols"; exit 1; }
    echo "ok: the static library is stripped of debug sections and keeps its symbols"
  fi
  if [[ -n "$library" ]]; then
    bash scripts/check-exports.sh "$library"
    local runtime=("$build"/libtallyline-core"${version}"_*.deb) control=$work/control-$kind
    dpkg-deb -e "${runtime[0]}" "$control"
    # The symbols file lists every exported symbol, each from this version on.
    diff <(sed -n 's/^ \([^@ ]*\)@Base '"$version"'$/\1/p' "$control/symbols" | sort) \
      <(nm -D --defined-only "$library" | awk '{print $3}' | sort) ||
      { echo "FAILED: the symbols file is not the library's exports"; exit 1; }
    grep -qx "activate-noawait ldconfig" "$control/triggers" ||
      { echo "FAILED: no ldconfig trigger"; exit 1; }
    [[ ! -e "$control/postinst" && ! -e "$control/postrm" ]] ||
      { echo "FAILED: the runtime package has maintainer scripts"; exit 1; }
    grep -qx "libtallyline_core ${version} libtallyline-core${version} (>= ${version})" "$control/shlibs" ||
      { echo "FAILED: the shlibs file does not name the runtime package"; exit 1; }
    echo "ok: the runtime package has a symbols file of every export, a shlibs file and the ldconfig trigger"
  fi
}

check_debs static build-package
build=build-package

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
bash scripts/check-exports.sh "$library"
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

echo "== the packager's settings reach the packages and the metadata"
# Addresses under the reserved domain .invalid, which stand for the packager's own.
settings=$work/settings
DEBFULLNAME="Test Packager" DEBEMAIL=packager@test.invalid cmake -S . -B "$settings" \
  -DTALLYLINE_TESTS=OFF -DTALLYLINE_HOMEPAGE_URL='https://home.invalid/?a=1&b=2' \
  -DTALLYLINE_BUGTRACKER_URL=https://bugs.invalid/ \
  -DTALLYLINE_SCREENSHOT_URL=https://home.invalid/screenshot.png >"$work/settings.log" 2>&1 ||
  { cat "$work/settings.log"; exit 1; }
! grep -q -e 'left out' -e 'a local build' "$work/settings.log" ||
  { cat "$work/settings.log"; echo "FAILED: settings given, yet reported as left out"; exit 1; }
metainfo=$settings/window/org.tallyline.Tallyline.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; exit 1; }
for line in '<url type="homepage">https://home.invalid/?a=1&amp;b=2</url>' \
  '<url type="bugtracker">https://bugs.invalid/</url>' \
  '<image type="source" width="601" height="80">https://home.invalid/screenshot.png</image>'; do
  grep -qF "$line" "$metainfo" || { echo "FAILED: the metadata has no $line"; exit 1; }
done
grep -qx 'Source: https://home.invalid/?a=1&b=2' "$settings/doc/tallyline/copyright" ||
  { echo "FAILED: the copyright file has no Source"; exit 1; }
grep -q -- '-- Test Packager <packager@test.invalid>  ' "$settings/doc/tallyline/changelog.Debian" ||
  { echo "FAILED: the changelog does not name the maintainer"; exit 1; }
grep -qF 'set(CPACK_PACKAGE_CONTACT "Test Packager <packager@test.invalid>")' "$settings/CPackConfig.cmake" &&
  grep -qF 'set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://home.invalid/?a=1&b=2")' "$settings/CPackConfig.cmake" ||
  { echo "FAILED: the packages' maintainer or home page is not the packager's"; exit 1; }
echo "ok: the maintainer and every address given reach the packages and the metadata, which is valid"

echo "== the packages of the static build, installed with apt-get"
debs=("$build"/tallyline_*.deb "$build"/libtallyline-dev_*.deb)
depends=$(dpkg-deb -f "$build"/tallyline_*.deb Depends)
if grep -q -- '-dev' <<<"$depends"; then echo "FAILED: tallyline depends on a -dev package"; exit 1; fi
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

shared_build=build-package-shared
check_debs shared "$shared_build" -DBUILD_SHARED_LIBS=ON
echo "== the packages of the shared build, installed with apt-get"
shared_debs=("$shared_build"/libtallyline-core${version}_*.deb "$shared_build"/tallyline_*.deb
  "$shared_build"/libtallyline-dev_*.deb)
dpkg-deb -f "$shared_build"/tallyline_*.deb Depends | grep -q "libtallyline-core${version} (= " ||
  { echo "FAILED: tallyline does not depend on libtallyline-core${version}"; exit 1; }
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
