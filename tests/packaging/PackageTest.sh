#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack into a temporary folder, checks its
# control fields, its file list and lintian's verdict, then unpacks it,
# checks the hardening of its programs and library, and runs the programs
# from the unpacked tree, ddsgen on the unpacked board library through its
# run path. With the Python module built, the same for its package,
# python3-ddsgen: its fields, files and lintian's verdict, and the module
# imported from the unpacked tree onto the unpacked board library.
# Usage: PackageTest.sh CPACK BUILD_DIR SOURCE_DIR LIBDIR VERSION WITH_DDSSTREAM [PYTHON]
#   PYTHON: the interpreter the module was built for, when it was
set -euo pipefail
cpack=$1
build=$2
source=$3
libdir=$4
version=$5
with_ddsstream=$6
python=${7:-}

. "$(dirname "$0")/InstalledTree.sh"

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
architecture=$(dpkg --print-architecture)
deb=$work/out/ddsgen_${version}_$architecture.deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = ddsgen ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
# The changelog's latest entry is this version.
changelog=$(head -n 1 "$source/packaging/changelog")
[[ "$changelog" == "ddsgen ($version) "* ]] || fail "the changelog starts with '$changelog'"

# dpkg-shlibdeps' Depends: the runtimes the programs link, each with its
# least version (libsndfile1 for ddspattern's sound files); the board
# library is in the package, so none for it.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsndfile1; do
  sed 's/, /\n/g' <<< "$depends" | awk -v name="$package" '$1 == name && $2 == "(>=" { found = 1 } END { exit !found }' ||
    fail "Depends lacks $package: $depends"
done
! grep -qi velmar <<< "$depends" || fail "Depends names the board library: $depends"

# Every file under /usr, owned by root, just as an install puts them there.
listing=$(dpkg-deb --contents "$deb")
! awk '$2 != "root/root"' <<< "$listing" | grep -q . || fail "files not owned by root: $listing"
files=$(awk '$1 !~ /^d/ { print $6 }' <<< "$listing" | sed 's|^\./usr/||' | sort)
# Besides, only the package has lintian's overrides.
overrides=share/lintian/overrides/ddsgen
expected=$(expected_files "$libdir" "$source" "$with_ddsstream" "$overrides")
[ "$files" = "$expected" ] || fail "package files differ: $(diff <(echo "$expected") <(echo "$files") || true)"

# The maintainer is the one the build was configured with, at no
# placeholder domain, and so is the changelog's.
maintainer=$(sed -n 's/^set(CPACK_PACKAGE_CONTACT "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)', configured '$maintainer'"
placeholder='@([^>]*\.)?example\.(org|com|net)>|\.example>'
! grep -qE "$placeholder" <<< "$(field Maintainer)" || fail "Maintainer is a placeholder: $(field Maintainer)"
! grep -E '^ -- ' "$source/packaging/changelog" | grep -qE "$placeholder" ||
  fail "the changelog names a placeholder maintainer: $(grep -E '^ -- ' "$source/packaging/changelog")"

lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
# Nor any of its hardening notes, which are only information, overridden or not.
lintian --display-info --show-overrides "$deb" > "$work/lintian-info.log" 2>&1 || true
grep -qE '^O: ddsgen: maintscript-calls-ldconfig' "$work/lintian-info.log" ||
  fail "lintian --display-info --show-overrides did not run: $(cat "$work/lintian-info.log")"
notes=$(grep -E '^.: ddsgen: hardening-' "$work/lintian-info.log" || true)
[ -z "$notes" ] || fail "lintian's hardening notes: $notes"

dpkg-deb --extract "$deb" "$work/root"
check_tree "$work/root/usr" "$libdir" "$source" "$with_ddsstream" "$overrides"
mapfile -t elves < <(elf_files "$work/root")
check_hardening "${elves[@]}"
# The description names every program.
for program in "$work"/root/usr/bin/*; do
  grep -qw -- "${program##*/}" <<< "$(field Description)" || fail "the description does not name ${program##*/}"
done
# The copyright file carries the licence word for word.
licence=$(awk '/^License: Expat$/ { text = ""; found = 1; next } found { text = text $0 "\n" }
  END { printf "%s", text }' "$work/root/usr/share/doc/ddsgen/copyright" | sed 's/^ //; s/^\.$//')
[ "$licence" = "$(sed -n '/^Permission/,$p' "$source/LICENSE")" ] || fail "copyright: $licence"
run_tree "$work/root/usr" "$libdir" "$work"
echo "built, checked and ran $(basename "$deb"): Depends: $depends"
[ -n "$python" ] || exit 0

# The Python module's package: the module and its documents, nothing else;
# Depends on the main package of this version, on the interpreter the module
# was built for (that minor version only), numpy, and the runtimes its
# compiled part links.
pydeb=$work/out/python3-ddsgen_${version}_$architecture.deb
[ -f "$pydeb" ] || fail "no $(basename "$pydeb") among: $(ls "$work/out")"
pyfield() { dpkg-deb --field "$pydeb" "$1"; }
[ "$(pyfield Package)" = python3-ddsgen ] || fail "Package is '$(pyfield Package)'"
[ "$(pyfield Version)" = "$version" ] || fail "python3-ddsgen's Version is '$(pyfield Version)'"
[ "$(pyfield Architecture)" = "$architecture" ] || fail "python3-ddsgen's Architecture is '$(pyfield Architecture)'"
[ "$(pyfield Section)" = python ] || fail "python3-ddsgen's Section is '$(pyfield Section)'"
pydepends=$(pyfield Depends)
minor=$("$python" -c 'import sys; print(sys.version_info[1])')
for wanted in "ddsgen (= $version)" "python3 (>= 3.$minor~)" "python3 (<< 3.$((minor + 1)))" python3-numpy; do
  sed 's/, /\n/g' <<< "$pydepends" | grep -qxF -- "$wanted" || fail "python3-ddsgen's Depends lacks '$wanted': $pydepends"
done
for package in libc6 libstdc++6; do
  sed 's/, /\n/g' <<< "$pydepends" | awk -v name="$package" '$1 == name && $2 == "(>=" { found = 1 } END { exit !found }' ||
    fail "python3-ddsgen's Depends lacks $package: $pydepends"
done
! grep -qi velmar <<< "$pydepends" || fail "python3-ddsgen's Depends names the board library: $pydepends"
suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
pylisting=$(dpkg-deb --contents "$pydeb")
! awk '$2 != "root/root"' <<< "$pylisting" | grep -q . || fail "files not owned by root: $pylisting"
pyfiles=$(awk '$1 !~ /^d/ { print $6 }' <<< "$pylisting" | sed 's|^\./usr/||' | sort)
module=lib/python3/dist-packages/ddsgen
pyexpected=$(printf '%s\n' "$module/__init__.py" "$module/__init__.pyi" "$module/_errors.py" \
  "$module/_ddsgen$suffix" "$module/py.typed" share/doc/python3-ddsgen/changelog.gz \
  share/doc/python3-ddsgen/copyright | sort)
[ "$pyfiles" = "$pyexpected" ] || fail "python3-ddsgen's files differ: $(diff <(echo "$pyexpected") <(echo "$pyfiles") || true)"
lintian --fail-on error,warning "$pydeb" > "$work/pylintian.log" 2>&1 || fail "lintian: $(cat "$work/pylintian.log")"
dpkg-deb --extract "$pydeb" "$work/root"
check_hardening "$work/root/usr/$module/_ddsgen$suffix"
check_run_paths "$work/root/usr/$module/_ddsgen$suffix"
# Imported from the unpacked tree, the module reaches the unpacked board
# library through its run path, not the build tree's.
listed=$(cd "$work" && env -u LD_LIBRARY_PATH PYTHONPATH="$work/root/usr/lib/python3/dist-packages" \
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/pyld" "$python" -B -c '
import ddsgen, sys
print(ddsgen.__file__)
for board in ddsgen.boards(): print(board)
print(len(ddsgen.load_pattern(sys.argv[1])))' "$work/root/usr/share/doc/ddsgen/examples/DDS.txt") ||
  fail "the unpacked module did not run: $listed"
[ "$(sed -n 1p <<< "$listed")" = "$work/root/usr/$module/__init__.py" ] || fail "imported another module: $listed"
grep -qxE '0: .*\[[0-9A-F]{4,8}\]' <<< "$(sed -n 2p <<< "$listed")" || fail "boards() said: $listed"
[ "$(sed -n 3p <<< "$listed")" = 1024 ] || fail "load_pattern of the sample: $listed"
grep -qsF "calling init: $work/root/usr/$module/../../../../$libdir/ddsgen/libVelmar.so" "$work"/pyld.* ||
  fail "the module did not load the libVelmar.so of the unpacked tree: $(grep -h 'calling init' "$work"/pyld.* || true)"
echo "built, checked and ran $(basename "$pydeb"): Depends: $pydepends"
