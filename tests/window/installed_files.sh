#!/usr/bin/env bash
# cmake --install of a build into a temporary prefix: the binary, a valid desktop file, valid
# AppStream metadata (by both validators), a manual page that man shows without warnings, its
# placeholders filled in, the icons at every size (16, 22, 24 and 48 pixels drawn for their
# size, pixel-aligned in the colours of the window's icon), the SVG drawn exactly like the
# 256-pixel PNG; and nothing that belongs to a Debian package build alone (its changelog and
# copyright files).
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
# The manual page is filled in: no placeholder left, a date and a version on its title line.
man_page=$(zcat "$prefix/share/man/man1/tallyline.1.gz")
! grep -q '@[A-Z_]*@' <<<"$man_page" || { echo "FAILED: the manual page keeps a placeholder"; exit 1; }
grep -q -E '^\.TH TALLYLINE 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" "Tallyline [0-9]+\.[0-9]+' <<<"$man_page" ||
  { echo "FAILED: the manual page's title line: $(head -n1 <<<"$man_page")"; exit 1; }

icons=$prefix/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  file=$icons/${size}x${size}/apps/$id.png
  [[ "$(identify -format '%w x %h' "$file")" == "$size x $size" ]] || { echo "FAILED: $file"; exit 1; }
done
# The colours of an icon, one "R,G,B,A" a line.
colours() { convert "$1" -depth 8 -format %c histogram:info:- | sed -E 's/.*\(([0-9, ]+)\).*/\1/; s/ //g' | sort -u; }
colours "$icons/32x32/apps/$id.png" >"$prefix/colours-32"
# A picture made for its size, not the 32-pixel one scaled down: no pixel blends two colours
# or is half transparent, and the picture is not the 32's pixels sampled either.
for size in 16 22 24 48; do
  file=$icons/${size}x${size}/apps/$id.png
  foreign=$(colours "$file" | grep -v -x -F -f "$prefix/colours-32" | grep -v -E ',0$' || true)
  [[ -z "$foreign" ]] || { echo "FAILED: the $size-pixel icon blends colours: $foreign"; exit 1; }
  convert "$icons/32x32/apps/$id.png" -sample "${size}x${size}" "$prefix/sampled.png"
  difference=$(compare -metric AE "$file" "$prefix/sampled.png" null: 2>&1 || true)
  [[ "$difference" != 0 ]] || { echo "FAILED: the $size-pixel icon is the 32-pixel one sampled"; exit 1; }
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
