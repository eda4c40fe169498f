#!/usr/bin/env bash
# Checks that scripts/install-deps.sh installs all that building and packaging Tallyline needs
# on a fresh, minimal Debian 12: makes one with debootstrap (the minbase variant: essential
# packages and apt only), clones the last commit into it, runs install-deps.sh there and nothing
# else, and then, inside it: dpkg-checkbuilddeps on the debian/control of a distribution's build,
# a build of the core with its tests, the Debian packages of scripts/build-packages.sh checked
# with lintian, and scripts/dh-build-test.sh (dpkg-buildpackage with dh, lintian, blhc,
# hardening-check). The window's tests, which need an X server, stay with the test command.
# Each step's time is printed. The Debian mirror is the one this machine's apt reads (its
# sources under /etc/apt), asked of apt when the script runs.
# A development check, not part of the test command: it downloads and installs some 650 packages.
# Needs root (debootstrap, chroot); installs debootstrap if it is missing.
# With --run it checks instead that `install-deps.sh --run` installs all that building and
# running the calculator needs: it builds the calculator as scripts/run.sh does and starts it on
# Qt's offscreen platform for a few seconds.
# Usage: fresh-debian-check.sh [--run] [FOLDER]   the new system goes there (default: a
#        temporary folder, removed at the end; a given folder is kept for a look inside)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[[ $(id -u) -eq 0 ]] || { echo "run as root: debootstrap and chroot need it"; exit 1; }
jobs=${JOBS:-8}
run_only=0
if [[ "${1:-}" == --run ]]; then
  run_only=1
  shift
fi

if [[ -n "${1:-}" ]]; then
  target=$1
  keep=1
  [[ ! -e "$target" ]] || { echo "$target exists: give a new folder"; exit 1; }
else
  target=$(mktemp -d /var/tmp/fresh-debian.XXXXXX)
  keep=0
fi
mounted=()
cleanup() {
  set +e
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}"; done
  ((keep)) || rm -rf "$target"
}
trap cleanup EXIT

step_name=
step() {
  step_end
  echo "== $*"
  step_name=$*
  step_start=$SECONDS
}
step_end() {
  [[ -z "$step_name" ]] || echo "   ($step_name: $((SECONDS - step_start)) s)"
  step_name=
}
total_start=$SECONDS

if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
# The mirror of Debian's main archive for bookworm, as this machine's apt has it.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Codename: bookworm' 2>/dev/null |
  awk '$2 == "bookworm" {print $1; exit}')
[[ -n "$mirror" ]] || { echo "this machine's apt has no source for bookworm"; exit 1; }

step "debootstrap --variant=minbase bookworm"
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$target.debootstrap.log" 2>&1 ||
  { tail -n 30 "$target.debootstrap.log"; rm -f "$target.debootstrap.log"; exit 1; }
rm -f "$target.debootstrap.log"
cp /etc/resolv.conf "$target/etc/resolv.conf"
for folder in proc dev; do
  if [[ $folder == proc ]]; then mount -t proc proc "$target/proc"; else mount --bind /dev "$target/dev"; fi
  mounted+=("$target/$folder")
done
echo "   $(chroot "$target" dpkg-query -W -f='${Package}\n' | wc -l) packages installed"

# The committed tree, as CI would see it; git is not yet in the new system, so the clone is
# made from outside.
git clone -q --no-local "$root" "$target/src/tallyline"
in_chroot() {
  chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 JOBS="$jobs" bash -c "cd /src/tallyline && $1"
}

# install-deps.sh in the new system, with these options, and nothing else.
install_deps() {
  in_chroot "bash scripts/install-deps.sh $*" >"$target/install-deps.log" 2>&1 ||
    { tail -n 40 "$target/install-deps.log"; exit 1; }
  grep '^Installing:' "$target/install-deps.log"
  echo "   $(chroot "$target" dpkg-query -W -f='${Package}\n' | wc -l) packages installed"
}

if ((run_only)); then
  step "scripts/install-deps.sh --run"
  install_deps --run
  step "the calculator built as scripts/run.sh builds it, and started offscreen"
  # It runs until it is closed: still running after 5 seconds (timeout's 124) is a start.
  in_chroot 'cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_TESTS=OFF >/dev/null &&
    cmake --build build-release -j "$JOBS" --target tallyline >/dev/null &&
    { QT_QPA_PLATFORM=offscreen timeout 5 build-release/window/tallyline; test $? -eq 124; } &&
    echo "ok: the calculator builds and runs"'
  step_end
  echo "fresh Debian 12 check of the run command passed in $((SECONDS - total_start)) s"
  exit 0
fi

step "scripts/install-deps.sh"
install_deps

step "dpkg-checkbuilddeps on the distribution build's debian/control"
in_chroot 'bash scripts/dh-build-test.sh --check-build-deps'

step "the core and its tests"
in_chroot 'cmake -S . -B build-core -DTALLYLINE_WINDOW=OFF -DTALLYLINE_WERROR=ON >/dev/null &&
  cmake --build build-core -j "$JOBS" >/dev/null && ctest --test-dir build-core -j "$JOBS" >ctest.log &&
  grep "tests passed" ctest.log || { tail -n 30 ctest.log; exit 1; }'

step "the Debian packages (scripts/build-packages.sh), lintian"
in_chroot 'bash scripts/build-packages.sh build-package >/dev/null &&
  lintian --fail-on error,warning build-package/*.deb && echo "ok: lintian finds no error or warning in $(cd build-package && echo *.deb)"'

step "a distribution's own build (scripts/dh-build-test.sh)"
in_chroot 'bash scripts/dh-build-test.sh'
step_end
echo "fresh Debian 12 check passed in $((SECONDS - total_start)) s"
