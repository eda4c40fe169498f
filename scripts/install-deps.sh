#!/usr/bin/env bash
# Installs, on Debian 12, the packages that Tallyline needs, in parts: `--run` what building and
# running the calculator needs (scripts/run.sh); no option, that and what the tests need
# (scripts/test.sh); `--bench`, that and what the benchmarks need. Each package is named once,
# in the first part that needs it. Only missing packages are installed; run as root or with sudo
# available. Where another apt or dpkg holds the package lock, it waits for it, for at most
# TALLYLINE_APT_WAIT seconds (default 600), and says so.
set -euo pipefail

part=test
case "${1:-}" in
  --run) part=run ;;
  --bench) part=bench ;;
  "") ;;
  *) echo "usage: install-deps.sh [--run | --bench]" >&2; exit 2 ;;
esac

# building and running the calculator: the compiler, Qt 6 with its private interface (the window
# switches accessibility on through it), xcb and Wayland, the fonts, Qt's Wayland platform. The
# fonts: Liberation Mono, which fontconfig puts in the place of the calculator's Courier New, and
# DejaVu Sans, the face fontconfig gives the sans-serif of Qt's default font where no desktop
# names one, which the window's own title bar and its menu take; without it that default falls
# to whatever face is installed (Liberation Mono alone, Nimbus Sans once openbox has brought in
# ghostscript's fonts).
packages=(
  g++ cmake make pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev
  fonts-liberation fonts-dejavu-core qt6-wayland
)
if [[ $part != run ]]; then
  packages+=(
    # build-essential, which every Debian package build needs (dpkg-checkbuilddeps requires it),
    # for the distribution's build
    build-essential
    # core tests, benchmark and fuzzing; the core with libc++; format and lint checks
    googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libc++-dev libc++abi-dev
    clang-format clang-tidy git
    # window tests in a real X server, and under weston, a Wayland compositor
    xvfb xauth openbox xdotool xclip x11-utils x11-apps imagemagick weston
    # the input line read and written through the accessibility bus
    dbus at-spi2-core python3-pyatspi
    # the core on four more platforms (scripts/platforms.sh): 32-bit x86 through the host's
    # g++ (its 32-bit libraries, without gcc-multilib, which the cross compilers remove), arm64
    # and s390x cross compilers and libraries run by qemu-user, 64-bit Windows through
    # mingw-w64 run by wine
    lib32stdc++-12-dev libc6-dev-i386 g++-aarch64-linux-gnu libstdc++-12-dev-s390x-cross
    libc6-dev-s390x-cross binutils-s390x-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine64
    # a German locale, to check that the decimal point never follows the locale
    locales
    # Debian packages, desktop metadata, icons and the manual page, and their checks: two
    # clones built alike, a distribution's own build, hardening, a software catalog
    dpkg-dev file lintian appstream appstream-util appstream-compose librsvg2-bin man-db
    groff-base debhelper devscripts blhc desktop-file-utils
  )
fi
# The benchmarks also measure peak memory with GNU time, count instructions with valgrind and
# time the peer expression libraries.
if [[ $part == bench ]]; then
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

# apt-get with a bounded wait for the package lock: apt's own DPkg::Lock::Timeout waits for the
# dpkg lock; the lists lock that `update` takes is waited for here, in steps of five seconds.
wait_seconds=${TALLYLINE_APT_WAIT:-600}
apt_get() {
  local waited=0 log
  log=$(mktemp)
  while :; do
    if as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$wait_seconds" \
      "$@" >"$log" 2>&1; then
      rm -f "$log"
      return 0
    fi
    if ! grep -q 'Could not get lock\|Unable to lock' "$log" || ((waited >= wait_seconds)); then
      cat "$log" >&2
      rm -f "$log"
      if ((waited >= wait_seconds)); then
        echo "install-deps.sh: another apt or dpkg held the package lock for ${waited} s; try again when it is done" >&2
      fi
      return 1
    fi
    ((waited == 0)) && echo "Waiting for another apt or dpkg to release the package lock (at most ${wait_seconds} s)..."
    local step=$((wait_seconds - waited < 5 ? wait_seconds - waited : 5))
    sleep "$step"
    waited=$((waited + step))
  done
}

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ $part != run ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
