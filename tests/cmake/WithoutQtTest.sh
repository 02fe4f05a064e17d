#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The headless part of the tree needs no Qt: configured as on a machine
# without Qt's development packages (CMAKE_DISABLE_FIND_PACKAGE_Qt6), the
# tree still has ddsstream, ddspattern (without its preview) and the Python
# module, and nothing of theirs links Qt; the window and what draws are
# left out. And in the build at hand, ddsstream and the Python module load
# no Qt library.
# Usage: WithoutQtTest.sh SOURCE_DIR BUILD_DIR PYTHON_MODULE_OR_EMPTY
set -euo pipefail
source=$1
build=$2
module=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source" -B "$work/build" -G "Unix Makefiles" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  --graphviz="$work/graph/targets.dot" > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the tree does not configure without Qt"; }

# Each target's own graph (targets.dot.TARGET) holds what it links, all the
# way down.
for target in ddsstream ddspattern python; do
  graph="$work/graph/targets.dot.$target"
  [ -f "$graph" ] || fail "no target $target without Qt"
  grep -q '"platform"' "$graph" || fail "the graph of $target does not go down to platform"
  ! grep -q 'Qt6' "$graph" || fail "$target links Qt: $(grep -o '"Qt6[^"]*"' "$graph" | sort -u | tr '\n' ' ')"
done
for target in ddsgen app preview plot; do
  [ ! -f "$work/graph/targets.dot.$target" ] || fail "$target is configured without Qt"
done
grep -q "Qt 6 Widgets not found: the window (ddsgen) is not built" "$work/configure.log" ||
  fail "the configure does not say the window is left out"

# ddspattern's command table without its preview compiles.
make -s -C "$work/build/tools/ddspattern" RunDdsPattern.cpp.o > "$work/compile.log" 2>&1 ||
  { cat "$work/compile.log" >&2; fail "ddspattern's commands do not compile without Qt"; }

# What the programs of the build at hand load.
for file in "$build/bin/ddsstream" ${module:+"$module"}; do
  needed=$(readelf -d "$file" | awk '/NEEDED/ { print $NF }')
  ! grep -q 'Qt6' <<< "$needed" || fail "$file needs $(grep Qt6 <<< "$needed" | tr '\n' ' ')"
done
echo "without Qt: ddsstream, ddspattern and the Python module configure, none links Qt"
