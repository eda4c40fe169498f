#!/usr/bin/env bash
# Builds Tallyline as a Debian developer would package it: a minimal debian/ folder (written
# here, into a temporary copy of the tree, and never kept in the repository), debhelper's dh
# with its CMake build system and every hardening feature on, dpkg-buildpackage -b. Requires
# that it succeeds (dh_missing included: every file cmake --install writes is placed in a
# package), that lintian reports no error, that blhc finds every compile and link line with
# the distribution's flags, and that the packaged binary passes hardening-check. The maintainer
# is the packager's, as cmake/PackagerSettings.cmake chooses it (DEBFULLNAME and DEBEMAIL, or
# a local build's placeholder); no home page is named.
# With --check-build-deps it only writes the debian/ folder and runs dpkg-checkbuilddeps: the
# build dependencies, build-essential included, are installed.
# Usage: dh-build-test.sh [--check-build-deps]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(Tallyline VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
maintainer=$(cmake -P cmake/PackagerSettings.cmake)
[[ -n "$version" && -n "$maintainer" ]] || { echo "version or maintainer not found"; exit 1; }
maintainer_sed=$(printf '%s' "$maintainer" | sed 's/[\/&]/\\&/g')

tree=$work/tallyline-$version
mkdir -p "$tree"
git ls-files -z | xargs -0 cp --parents -t "$tree"
[[ ! -e "$tree/debian" ]] || { echo "FAILED: the repository has a debian/ folder"; exit 1; }
mkdir -p "$tree/debian/source"
echo "3.0 (native)" >"$tree/debian/source/format"
# A native package has a version without a Debian revision.
sed -e "s/@PACKAGE@/tallyline/; s/@PROJECT_VERSION@-1/$version/; s/@TALLYLINE_PACKAGE_MAINTAINER@/$maintainer_sed/" \
  packaging/changelog.in >"$tree/debian/changelog"
sed -e "s|@TALLYLINE_COPYRIGHT_SOURCE@||" packaging/copyright >"$tree/debian/copyright"
cat >"$tree/debian/control" <<CONTROL
Source: tallyline
Section: math
Priority: optional
Maintainer: $maintainer
Build-Depends: debhelper-compat (= 13), cmake, pkgconf | pkg-config, qt6-base-dev, libxcb1-dev
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: tallyline
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: small, exact desktop calculator
 Tallyline is a one-window calculator: type an expression on the input line,
 press Enter, and read its value, or Error!, on the line below.

Package: libtallyline-dev
Section: libdevel
Architecture: any
Multi-Arch: same
Depends: \${misc:Depends}
Description: calculator core of Tallyline as a C++20 library
 The core of the Tallyline calculator for C++20 programs, as a static library
 with its headers, a CMake package and a pkg-config file.
CONTROL
cat >"$tree/debian/rules" <<'RULES'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
export DEB_CPPFLAGS_MAINT_STRIP = -D_FORTIFY_SOURCE=2
export DEB_CPPFLAGS_MAINT_APPEND = -D_FORTIFY_SOURCE=3

%:
	dh $@ --buildsystem=cmake

override_dh_auto_configure:
	dh_auto_configure -- -DTALLYLINE_TESTS=OFF
RULES
chmod +x "$tree/debian/rules"
cat >"$tree/debian/tallyline.install" <<'INSTALL'
usr/bin
usr/share/applications
usr/share/icons
usr/share/man
usr/share/metainfo
INSTALL
cat >"$tree/debian/libtallyline-dev.install" <<'INSTALL'
usr/include
usr/lib/*/cmake
usr/lib/*/libtallyline_core.a
usr/lib/*/pkgconfig
INSTALL

(cd "$tree" && dpkg-checkbuilddeps) || { echo "FAILED: dpkg-checkbuilddeps"; exit 1; }
echo "ok: dpkg-checkbuilddeps finds every build dependency installed"
[[ "${1:-}" != --check-build-deps ]] || exit 0

echo "== dpkg-buildpackage (dh, cmake, hardening=+all)"
# Each compile line is written together with its progress line, for blhc to read.
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)}" MAKEFLAGS=--output-sync=target dpkg-buildpackage -b -us -uc) \
  >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; echo "FAILED: dpkg-buildpackage"; exit 1; }
echo "ok: dpkg-buildpackage built $(cd "$work" && echo ./*.deb)"

# lintian must report no error; its warnings are listed.
if ! lintian --fail-on error "$work"/*.changes >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  echo "FAILED: lintian reports errors"
  exit 1
fi
grep -v "running with root privileges" "$work/lintian.log" | sed 's/^/lintian: /' || true
blhc --arch="$(dpkg --print-architecture)" "$work/build.log" || { echo "FAILED: blhc"; exit 1; }
echo "ok: blhc finds the distribution's flags on every line"
mkdir "$work/unpacked"
dpkg-deb -x "$work"/tallyline_*.deb "$work/unpacked"
bash "$root/scripts/hardening.sh" "$work/unpacked/usr/bin/tallyline"
echo "the distribution's own build passes"
