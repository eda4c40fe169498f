#!/usr/bin/env bash
# Installs, on Debian 12, every package that building, running and testing Tallyline needs.
# Only missing packages are installed; run as root or with sudo available.
set -euo pipefail

packages=(
  # build; build-essential, which every Debian package build needs (dpkg-checkbuilddeps
  # requires it), for the distribution's build
  g++ cmake make pkg-config build-essential
  # core tests, benchmark and fuzzing; the core with libc++; format and lint checks
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libc++-dev libc++abi-dev
  clang-format clang-tidy git
  # the window
  qt6-base-dev libxcb1-dev libwayland-dev fonts-liberation desktop-file-utils
  # the window tests switch accessibility on through a private Qt interface
  qt6-base-private-dev
  # window tests in a real X server, and under weston, a Wayland compositor
  xvfb xauth openbox xdotool xclip x11-utils x11-apps imagemagick weston qt6-wayland
  # the input line read and written through the accessibility bus
  dbus at-spi2-core python3-pyatspi
  # a German locale, to check that the decimal point never follows the locale
  locales
  # Debian packages, desktop metadata, icons and the manual page, and their checks: two
  # clones built alike, a distribution's own build, hardening, a software catalog
  dpkg-dev file lintian appstream appstream-util appstream-compose librsvg2-bin man-db
  groff-base git debhelper devscripts blhc
)
# The benchmarks also measure peak memory with GNU time, count instructions with valgrind and
# time the peer expression libraries; pass --bench to install them.
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(time valgrind libmuparser-dev libfparser-dev libmatheval-dev libmuparserx-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
