#!/usr/bin/env bash
# Formats every C++ source and header of the repository with its .clang-format
# (clang-format 14). With --check it changes nothing and fails, naming the files, when any
# file is off the format.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  '*.cpp' '*.h' | while read -r f; do [[ -e "$f" ]] && echo "$f"; done)

if [[ "${1:-}" == "--check" ]]; then
  off=()
  for file in "${files[@]}"; do
    if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then off+=("$file"); fi
  done
  if ((${#off[@]})); then
    printf 'off the format (run scripts/format.sh): %s\n' "${off[@]}"
    exit 1
  fi
  echo "ok: ${#files[@]} files formatted"
else
  "$format" -i "${files[@]}"
fi
