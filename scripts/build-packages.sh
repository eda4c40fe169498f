#!/usr/bin/env bash
# Builds the Debian packages as a distribution does: a Release build for the prefix /usr with
# the distribution's compiler and linker flags (dpkg-buildflags, every hardening feature on),
# and SOURCE_DATE_EPOCH from the last commit unless it is set, so that the same source gives
# bit-identical packages wherever it is built. The packages are left in BUILD_DIR.
# Usage: build-packages.sh BUILD_DIR [CMAKE OPTION...]   e.g. -DBUILD_SHARED_LIBS=ON
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "not a git checkout: set SOURCE_DATE_EPOCH"; exit 1; }
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
# Fortify level 3 (GCC 12, glibc 2.34) also checks copies into buffers whose size is known only
# at run time; at Debian 12's level 2 no call in this program is one it can check.
export DEB_CPPFLAGS_MAINT_STRIP=${DEB_CPPFLAGS_MAINT_STRIP--D_FORTIFY_SOURCE=2}
export DEB_CPPFLAGS_MAINT_APPEND=${DEB_CPPFLAGS_MAINT_APPEND--D_FORTIFY_SOURCE=3}
# The preprocessor flags (fortify) go with the compiler's, as debhelper passes them to CMake.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
echo "CXXFLAGS=$cxxflags"
echo "LDFLAGS=$ldflags"

# The programs are linked once, with the RUNPATH they are installed with (none, for /usr),
# instead of the build folder's, which CMake would take out again when installing: the linker
# computes the build ID over the whole file, the build folder's path included, so that path
# would otherwise stay in the packaged calculator of a shared build.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
# Every compile and link line goes to build.log, for blhc to check the flags on.
MAKEFLAGS=--output-sync=target cmake --build "$build" -j "${JOBS:-$(nproc)}" --clean-first --verbose \
  >"$build/build.log" 2>&1 ||
  { tail -n 50 "$build/build.log"; exit 1; }
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
ls "$build"/*.deb
