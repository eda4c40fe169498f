#!/usr/bin/env bash
# install_check.sh BUILD: `cmake --install BUILD` into a temporary prefix puts the binary, a
# valid .desktop file, valid AppStream metadata, a 32 x 32 icon and a manual page that man
# shows without warnings in place.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/tallyline"
desktop-file-validate "$prefix/share/applications/org.tallyline.Tallyline.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tallyline.Tallyline.metainfo.xml"
warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tallyline.1.gz" 2>&1 >/dev/null)
if [[ -n "$warnings" ]]; then
  echo "$warnings"
  exit 1
fi
icon=$prefix/share/icons/hicolor/32x32/apps/tallyline.png
test -s "$icon"
identify -format '%w x %h' "$icon" | grep -qx '32 x 32'
