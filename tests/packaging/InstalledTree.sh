# SPDX-License-Identifier: MIT
# What the install and the package tests check on an installed tree: the
# files it holds, the run paths, and its programs run from where they lie.
# Sourced by InstallTest.sh and PackageTest.sh after set -euo pipefail; gives
# them a temporary folder $work, removed on exit, and fail.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/ElfChecks.sh"

# The files an install puts under its prefix, sorted. $3 is 1 when the
# build has ddsstream (and ddsscpi with its systemd units); further arguments are files the tree holds besides.
expected_files() {
  local libdir=$1 source=$2 with_ddsstream=$3 page
  shift 3
  {
    if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi
    echo bin/ddsgen
    echo bin/ddspattern
    if [ "$with_ddsstream" = 1 ]; then
      echo bin/ddsstream
      echo bin/ddsscpi
      echo lib/systemd/system/ddsscpi.service
      echo lib/systemd/system/ddsscpi.socket
    fi
    echo "$libdir/ddsgen/libVelmar.so"
    echo share/applications/ddsgen.desktop
    echo share/doc/ddsgen/changelog.gz
    echo share/doc/ddsgen/copyright
    echo share/doc/ddsgen/examples/DDS.txt
    echo share/icons/hicolor/scalable/apps/ddsgen.svg
    for page in "$source"/man/*.1; do echo "share/man/man1/${page##*/}.gz"; done
    echo share/metainfo/org.ddsgen.ddsgen.metainfo.xml
  } | sort
}

# Where the dynamic loader finds libVelmar.so for the program at $1.
board_library() {
  realpath -e "$(env -u LD_LIBRARY_PATH ldd "$1" | awk '$1 == "libVelmar.so" { print $3 }')" 2>/dev/null ||
    echo "not found"
}

# The tree under PREFIX holds exactly the expected files (and those named
# after the first four arguments), ddsgen finds its board library relative
# to itself, in the tree, no run path leads into the current folder, and
# the metainfo and the changelog name every program.
check_tree() {
  local prefix=$1 libdir=$2 source=$3 with_ddsstream=$4 expected installed runpath resolved file program elves
  expected=$(expected_files "$libdir" "$source" "$with_ddsstream" "${@:5}")
  installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [ "$installed" = "$expected" ] ||
    fail "installed files differ: $(diff <(echo "$expected") <(echo "$installed") || true)"

  runpath=$(readelf -d "$prefix/bin/ddsgen" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = "\$ORIGIN/../$libdir/ddsgen" ] || fail "RUNPATH is '$runpath'"
  for file in bin/ddspattern "$libdir/ddsgen/libVelmar.so"; do
    ! readelf -d "$prefix/$file" | grep -qE '\((RUNPATH|RPATH)\)' || fail "$file carries a run path"
  done
  resolved=$(board_library "$prefix/bin/ddsgen")
  [ "$resolved" = "$(realpath "$prefix/$libdir/ddsgen/libVelmar.so")" ] ||
    fail "libVelmar.so resolves to '$resolved'"
  mapfile -t elves < <(elf_files "$prefix")
  [ "${#elves[@]}" -ge 3 ] || fail "only ${#elves[@]} ELF files under $prefix"
  check_run_paths "${elves[@]}"

  for program in "$prefix"/bin/*; do
    program=${program##*/}
    grep -qF "<binary>$program</binary>" "$prefix/share/metainfo/org.ddsgen.ddsgen.metainfo.xml" ||
      fail "the metainfo does not provide the binary $program"
    grep -qw -- "$program" <<< "$(gzip -dc "$prefix/share/doc/ddsgen/changelog.gz")" ||
      fail "the changelog does not name $program"
  done
}

# Runs the programs of the tree under PREFIX, in the folder WORK: the
# sample checks with its ddspattern, and its ddsgen starts offscreen on the
# sample with the tree's board library.
run_tree() {
  local prefix=$1 libdir=$2 work=$3 sample report status
  sample=$prefix/share/doc/ddsgen/examples/DDS.txt
  report=$("$prefix/bin/ddspattern" check "$sample")
  [ "$report" = "$sample: 1024 lines, 1024 words" ] || fail "check said '$report'"

  # The window has no options and runs until closed, so the timeout ends
  # it; the dynamic loader's log shows which board library it initialised.
  mkdir "$work/run"
  cp "$sample" "$work/run/DDS.txt"
  status=0
  (cd "$work/run" && env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" \
    timeout 3 "$prefix/bin/ddsgen") > "$work/ddsgen.log" 2>&1 || status=$?
  [ "$status" = 124 ] || fail "ddsgen ended with status $status before the timeout: $(cat "$work/ddsgen.log")"
  grep -qsF "calling init: $prefix/bin/../$libdir/ddsgen/libVelmar.so" "$work"/ld.* ||
    fail "ddsgen did not load the libVelmar.so of $prefix"
}
