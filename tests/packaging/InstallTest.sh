#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, checks what went where, and
# runs the installed programs: ddsgen offscreen on the installed board
# library, ddspattern on the installed sample.
# Usage: InstallTest.sh BUILD_DIR LIBDIR SOURCE_DIR WITH_DDSSTREAM
set -euo pipefail
build=$1
libdir=$2
source=$3
with_ddsstream=$4

. "$(dirname "$0")/InstalledTree.sh"
prefix=$work/prefix

# The default component holds every file; naming it writes the manifest to
# install_manifest_Unspecified.txt, so the install_manifest.txt that
# `make uninstall` reads stays as `make install` left it.
cmake --install "$build" --prefix "$prefix" --component Unspecified > /dev/null

check_tree "$prefix" "$libdir" "$source" "$with_ddsstream"
manifest=$(sed "s|^$prefix/||" "$build/install_manifest_Unspecified.txt" | sort)
[ "$manifest" = "$(expected_files "$libdir" "$source" "$with_ddsstream")" ] ||
  fail "the manifest lists other files: $manifest"
run_tree "$prefix" "$libdir" "$work"

# The installed ddsstream finds the installed simulated board through its
# run path and lists it.
if [ "$with_ddsstream" = 1 ]; then
  listed=$(env -u LD_LIBRARY_PATH "$prefix/bin/ddsstream" --list) || fail "ddsstream --list failed: $listed"
  grep -qxE '0: .*\[[0-9A-F]{4,8}\]' <<< "$listed" || fail "ddsstream --list said '$listed'"
fi

# The tree still works when moved as a whole.
mv "$prefix" "$work/moved"
resolved=$(board_library "$work/moved/bin/ddsgen")
[ "$resolved" = "$(realpath "$work/moved/$libdir/ddsgen/libVelmar.so")" ] || fail "moved: libVelmar.so resolves to '$resolved'"
echo "installed and ran from $prefix"
