#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what went where, and
# runs the installed programs: ddsgen offscreen on the installed board
# library, ddspattern on the installed sample, ddsstream's board list.
# Usage: InstallTest.sh BUILD_DIR LIBDIR
set -euo pipefail
build=$1
libdir=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

# The default component holds every file; naming it writes the manifest to
# install_manifest_Unspecified.txt, so the install_manifest.txt that
# `make uninstall` reads stays as `make install` left it.
cmake --install "$build" --prefix "$prefix" --component Unspecified > /dev/null

expected="bin/ddsgen
bin/ddspattern
bin/ddsstream
$libdir/ddsgen/libVelmar.so
share/applications/ddsgen.desktop
share/doc/ddsgen/examples/DDS.txt
share/icons/hicolor/scalable/apps/ddsgen.svg
share/man/man1/ddsgen.1
share/man/man1/ddspattern.1
share/man/man1/ddsstream.1
share/metainfo/org.ddsgen.ddsgen.metainfo.xml"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$(sort <<< "$expected")" ] ||
  fail "installed files differ: $(diff <(sort <<< "$expected") <(echo "$installed") || true)"
manifest=$(sed "s|^$prefix/||" "$build/install_manifest_Unspecified.txt" | sort)
[ "$manifest" = "$(sort <<< "$expected")" ] || fail "the manifest lists other files: $manifest"

# ddsgen and ddsstream find the board library relative to themselves, in the prefix.
for program in ddsgen ddsstream; do
  runpath=$(readelf -d "$prefix/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = "\$ORIGIN/../$libdir/ddsgen" ] || fail "$program: RUNPATH is '$runpath'"
done
for file in bin/ddspattern "$libdir/ddsgen/libVelmar.so"; do
  ! readelf -d "$prefix/$file" | grep -qE '\((RUNPATH|RPATH)\)' || fail "$file carries a run path"
done
# Where the dynamic loader finds libVelmar.so for the program at $1.
board_library() {
  realpath -e "$(env -u LD_LIBRARY_PATH ldd "$1" | awk '$1 == "libVelmar.so" { print $3 }')" 2>/dev/null ||
    echo "not found"
}
for program in ddsgen ddsstream; do
  resolved=$(board_library "$prefix/bin/$program")
  [ "$resolved" = "$(realpath "$prefix/$libdir/ddsgen/libVelmar.so")" ] ||
    fail "$program: libVelmar.so resolves to '$resolved'"
done

# The installed ddsstream lists the installed simulated board.
listed=$(env -u LD_LIBRARY_PATH "$prefix/bin/ddsstream" --list) || fail "ddsstream --list failed: $listed"
grep -qxE '0: .*\[[0-9A-F]{4,8}\]' <<< "$listed" || fail "ddsstream --list said '$listed'"

# The sample checks with the installed ddspattern.
sample=$prefix/share/doc/ddsgen/examples/DDS.txt
report=$("$prefix/bin/ddspattern" check "$sample")
[ "$report" = "$sample: 1024 lines, 1024 words" ] || fail "check said '$report'"

# The installed window starts offscreen on the sample and keeps running
# until the timeout ends it (it has no options and runs until closed); the
# dynamic loader's log shows which board library it initialised.
mkdir "$work/run"
cp "$sample" "$work/run/DDS.txt"
status=0
(cd "$work/run" && env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" \
  timeout 3 "$prefix/bin/ddsgen") > "$work/ddsgen.log" 2>&1 || status=$?
[ "$status" = 124 ] || fail "ddsgen ended with status $status before the timeout: $(cat "$work/ddsgen.log")"
grep -qsF "calling init: $prefix/bin/../$libdir/ddsgen/libVelmar.so" "$work"/ld.* ||
  fail "ddsgen did not load the installed libVelmar.so"

# The tree still works when moved as a whole.
mv "$prefix" "$work/moved"
resolved=$(board_library "$work/moved/bin/ddsgen")
[ "$resolved" = "$(realpath "$work/moved/$libdir/ddsgen/libVelmar.so")" ] || fail "moved: libVelmar.so resolves to '$resolved'"
echo "installed and ran from $prefix"
