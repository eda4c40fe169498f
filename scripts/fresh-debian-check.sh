#!/usr/bin/env bash
# Checks that the README's test command passes on a fresh, minimal Debian 12 as a new user would
# run it: makes one with debootstrap (the minbase variant: essential packages and apt only),
# clones the last commit into it, runs scripts/install-deps.sh there and nothing else, and then,
# inside it: dpkg-checkbuilddeps on the debian/control of a distribution's build (a quick first
# answer on the build dependencies), and `bash scripts/test.sh`, the whole test command: the
# builds, every test of the core and the window (its own Xvfb, openbox, weston and D-Bus session
# inside the new system), the packages and their checks, fuzzing. Each step's time is printed,
# and the time into the test command at which each of its parts starts; its output is kept in
# the new system's /test.log (and beside the folder, as FOLDER.test.log, where the test command
# fails and the folder is not kept). The Debian mirror is the one this machine's apt reads (its
# sources under /etc/apt), asked of apt when the script runs.
# Inside the new system, besides /proc and /dev, a devpts of its own on /dev/pts, where apt and
# dpkg open their terminal log; all that it mounts is unmounted at the end, the last first. The
# test command runs in a network namespace of its own (unshare), without network, so that its X
# servers, D-Bus sessions and compositors never meet this machine's.
# A development check, not part of the test command: it downloads and installs some 750
# packages and takes about as long as the test command itself, on top of the install.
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
jobs=${JOBS:-$(nproc)}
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
  # The folder goes only once nothing is mounted inside it any more, and rm stays on its own
  # file system: /dev there is this machine's.
  if ! ((keep)) && [[ -d "$target" ]]; then
    if awk -v t="$target/" 'index($2 "/", t) == 1 {found = 1} END {exit !found}' /proc/mounts; then
      echo "still mounted inside $target: left in place"
    else
      rm -rf --one-file-system "$target"
    fi
  fi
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
# /proc and this machine's /dev; on its /dev/pts a devpts instance of the new system's own, for
# the pseudo-terminals that apt and dpkg open for their log.
mount -t proc proc "$target/proc"
mounted+=("$target/proc")
mount --bind /dev "$target/dev"
mounted+=("$target/dev")
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$target/dev/pts"
mounted+=("$target/dev/pts")
echo "   $(chroot "$target" dpkg-query -W -f='${Package}\n' | wc -l) packages installed"

# The committed tree, as CI would see it; git is not yet in the new system, so the clone is
# made from outside.
git clone -q --no-local "$root" "$target/src/tallyline"
in_system=(chroot "$target" /usr/bin/env -i HOME=/root
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 JOBS="$jobs")
in_chroot() {
  "${in_system[@]}" bash -c "cd /src/tallyline && $1"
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

step "the README's test command, bash scripts/test.sh"
# In a network namespace of its own, as on a machine of its own: a chroot alone shares this
# machine's abstract sockets, on which X servers, D-Bus and weston listen, so that an X server
# of the new system and one that a test run here starts at the same moment could both take the
# same display (their lock files, in two /tmp folders, do not see each other). The test command
# needs no network: install-deps.sh has installed all it needs.
# Its output goes to test.log; the start of each of its parts is shown with the time into it.
log=$target/test.log
set +e
unshare --net "${in_system[@]}" bash -c 'cd /src/tallyline && bash scripts/test.sh' 2>&1 |
  tee "$log" | while IFS= read -r line; do
    [[ "$line" != "== "* ]] || echo "   at $((SECONDS - step_start)) s: ${line#== }"
  done
status=${PIPESTATUS[0]}
set -e
grep 'tests passed\|tests failed' "$log" | sed 's/^/   ctest: /' || true
if ((status)); then
  tail -n 60 "$log"
  if ((keep)); then
    echo "the test command failed (status $status): its whole output is $log"
  else
    cp "$log" "$target.test.log"
    echo "the test command failed (status $status): its whole output is $target.test.log"
  fi
  exit 1
fi
step_end
echo "fresh Debian 12 check passed in $((SECONDS - total_start)) s"
