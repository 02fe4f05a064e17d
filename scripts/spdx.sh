#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked source, script and build file names its licence in an SPDX
# line (the REUSE convention), written in the comment syntax of its kind as
# its first line, or as its second after a shebang or an XML declaration. A
# file of a kind without comments (JSON) has it in FILE.license beside it.
#   scripts/spdx.sh --check   lists the files without the line; fails if any
#   scripts/spdx.sh --add     adds the line where it is missing
set -euo pipefail
cd "$(dirname "$0")/.."
id='SPDX-License-Identifier: MIT'

# The line for a file; empty for documentation, data and pictures, which
# carry none; status 1 for a kind of file this script does not know yet.
line_for() {
  case $1 in
    *.md | *.png | LICENSE | examples/* | docs/* | tests/fuzz/corpus/* | packaging/changelog | packaging/copyright.in | \
      */py.typed | *.license) ;;
    *.json) echo "license $id" ;;
    *.c | *.cpp | *.h | *.v) echo "// $id" ;;
    *.map) echo "/* $id */" ;;
    *.xml | *.svg) echo "<!-- $id -->" ;;
    *.[1-8]) echo ".\\\" $id" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | Makefile | *.sh | *.py | *.pyi | .ci/* | *.desktop | *.supp | *.dict | \
      *.lintian-overrides | *.service | *.socket | .clang-format | .gitignore) echo "# $id" ;;
    *) return 1 ;;
  esac
}

# The number of the line the SPDX line belongs on.
place_in() {
  case $(head -n 1 "$1") in
    '#!'* | '<?xml'*) echo 2 ;;
    *) echo 1 ;;
  esac
}

mode=${1:-}
[ "$mode" = --check ] || [ "$mode" = --add ] || { echo "usage: $0 --check | --add" >&2; exit 2; }
missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  line=$(line_for "$file") || { echo "$file: no comment syntax known; add its kind to $0" >&2; missing=1; continue; }
  [ -n "$line" ] || continue
  if [ "${line%% *}" = license ]; then
    [ "$(cat "$file.license" 2>/dev/null)" = "$id" ] && continue
    if [ "$mode" = --check ]; then
      echo "$file: no $file.license holding '$id'" >&2
      missing=1
    else
      echo "$id" > "$file.license"
      echo "added $file.license"
    fi
    continue
  fi
  place=$(place_in "$file")
  [ "$(sed -n "${place}p" "$file")" = "$line" ] && continue
  if [ "$mode" = --check ]; then
    echo "$file: no '$line' on line $place" >&2
    missing=1
  else
    # Written back over the file, so that it keeps its mode.
    updated=$(mktemp)
    LINE=$line PLACE=$place awk 'NR == ENVIRON["PLACE"] { print ENVIRON["LINE"] } { print }
      END { if (NR < ENVIRON["PLACE"]) print ENVIRON["LINE"] }' "$file" > "$updated"
    cat "$updated" > "$file"
    rm -f "$updated"
    echo "added to $file"
  fi
done < <(git ls-files)
[ "$missing" = 0 ] || { echo "Run make spdx to add the line, or give the file's kind a comment syntax in $0." >&2; exit 1; }
