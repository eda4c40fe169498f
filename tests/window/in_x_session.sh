#!/usr/bin/env bash
# Runs a command in a private X server (Xvfb) under openbox, with QT_QPA_PLATFORM=xcb, and
# stops exactly the processes it started. Usage: in_x_session.sh COMMAND...
set -uo pipefail
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/x-session.sh"
trap 'x_session_stop; rm -rf "$work"' EXIT
x_session_start || exit 1
"$@"
