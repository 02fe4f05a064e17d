#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with CPack into a temporary folder, checks its
# control fields, its file list and lintian's verdict, then unpacks it,
# checks the hardening of its programs and library, and runs the programs
# from the unpacked tree, ddsgen on the unpacked board library through its
# run path.
# Usage: PackageTest.sh CPACK BUILD_DIR SOURCE_DIR LIBDIR VERSION WITH_DDSSTREAM
set -euo pipefail
cpack=$1
build=$2
source=$3
libdir=$4
version=$5
with_ddsstream=$6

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
