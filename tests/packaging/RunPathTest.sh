#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No program or library of the build tree has a run path entry the dynamic
# loader reads relative to the current folder (an empty one is the current
# folder), and the programs started from a folder that holds a junk C or
# C++ runtime load the system's.
# Usage: RunPathTest.sh BUILD_DIR WITH_DDSSTREAM
set -euo pipefail
build=$1
with_ddsstream=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/ElfChecks.sh"

programs=(bin/ddsgen bin/ddspattern bin/libVelmar.so recording/libVelmar.so)
if [ "$with_ddsstream" = 1 ]; then programs+=(bin/ddsstream bin/ddsscpi); fi
files=$(elf_files "$build")
for program in "${programs[@]}"; do
  grep -qxF "$build/$program" <<< "$files" || fail "$program is not among the ELF files of $build"
done
mapfile -t list <<< "$files"
check_run_paths "${list[@]}"

# The folder a user starts the programs in, holding a libc.so.6 and a
# libstdc++.so.6 that are no libraries.
mkdir "$work/patterns"
for library in libc.so.6 libstdc++.so.6 libgcc_s.so.1 libm.so.6; do printf junk > "$work/patterns/$library"; done
commands=("ddspattern --help")
if [ "$with_ddsstream" = 1 ]; then commands+=("ddsstream --version" "ddsscpi --version"); fi
for command in "${commands[@]}"; do
  read -r program option <<< "$command"
  output=$(cd "$work/patterns" && env -u LD_LIBRARY_PATH "$build/bin/$program" "$option" 2>&1) ||
    fail "$command in a folder with junk C and C++ runtimes: $output"
done
echo "${#list[@]} ELF files under $build, no run path into the current folder"
