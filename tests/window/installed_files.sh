#!/usr/bin/env bash
# cmake --install of a build into a temporary prefix: the binary, a valid desktop file, valid
# AppStream metadata (by both validators), a manual page that man shows without warnings, the
# icons at every size, the SVG drawn exactly like the 256-pixel PNG; and nothing that belongs
# to a Debian package build alone (its changelog and copyright files).
# Usage: installed_files.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.tallyline.Tallyline

test -x "$prefix/bin/tallyline"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
appstream-util validate-relax --nonet "$prefix/share/metainfo/$id.metainfo.xml"
warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tallyline.1.gz" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || { echo "$warnings"; exit 1; }

icons=$prefix/share/icons/hicolor
for size in 32 64 128 256; do
  file=$icons/${size}x${size}/apps/$id.png
  [[ "$(identify -format '%w x %h' "$file")" == "$size x $size" ]] || { echo "FAILED: $file"; exit 1; }
done
# The 32-pixel icon is the window's own; every larger one shows each of its pixels as a square.
for size in 64 128 256; do
  convert "$icons/${size}x${size}/apps/$id.png" -sample 32x32 "$prefix/sampled.png"
  difference=$(compare -metric AE "$icons/32x32/apps/$id.png" "$prefix/sampled.png" null: 2>&1 || true)
  [[ "$difference" == 0 ]] || { echo "FAILED: the $size-pixel icon differs from the window's ($difference)"; exit 1; }
done
rsvg-convert -w 256 -h 256 "$icons/scalable/apps/$id.svg" -o "$prefix/svg.png"
difference=$(compare -metric AE "$prefix/svg.png" "$icons/256x256/apps/$id.png" null: 2>&1 || true)
[[ "$difference" == 0 ]] || { echo "FAILED: the SVG differs from the PNG in $difference pixels"; exit 1; }

leftovers=$(find "$prefix" \( -name 'changelog*' -o -name copyright \) -printf '%P\n')
[[ -z "$leftovers" ]] || { echo "FAILED: cmake --install wrote package files: $leftovers"; exit 1; }
echo "installed files are complete and valid"
