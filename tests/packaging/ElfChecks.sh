# SPDX-License-Identifier: MIT
# Checks of built ELF files, with readelf: their run paths, and the hardening
# Debian builds its packages with. Sourced after set -euo pipefail by the test
# scripts, which give a fail function.

# Every executable or shared library (ELF, not an object file) under the
# folders given, one path a line, sorted.
elf_files() {
  find "$@" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0 |
    while IFS= read -r -d '' file; do
      if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; then
        case $(readelf -h "$file" | awk '$1 == "Type:" { print $2 }') in
          EXEC | DYN) printf '%s\n' "$file" ;;
        esac
      fi
    done | sort
}

# The run path entries of the ELF file $1 (RUNPATH and RPATH), one a line;
# an empty entry gives an empty line.
run_path_entries() {
  readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n'
}

# Fails for an ELF file with a run path entry the loader takes relative to the
# current folder: an empty one (a leading, trailing or doubled ':') or one that
# starts with neither '/' nor $ORIGIN.
check_run_paths() {
  local file entry
  for file in "$@"; do
    grep -qE '\((RUNPATH|RPATH)\)' <<< "$(readelf -d "$file")" || continue
    while IFS= read -r entry; do
      case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        '') fail "$file: an empty run path entry, the current folder to the loader:" \
          "$(readelf -d "$file" | grep -E '\((RUNPATH|RPATH)\)')" ;;
        *) fail "$file: the run path entry '$entry' is relative to the current folder:" \
          "$(readelf -d "$file" | grep -E '\((RUNPATH|RPATH)\)')" ;;
      esac
    done < <(run_path_entries "$file")
  done
}

# Undefined dynamic symbols of the ELF file $1, without their versions.
imported_symbols() {
  readelf --dyn-syms -W "$1" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u
}

# C library functions with a checked __NAME_chk variant that _FORTIFY_SOURCE
# uses where it knows the size of the buffer: the list of lintian's hardening
# check (memcpy and its kin are left out, as there: their checked variant
# stays rare, the compiler inlining most calls it could check).
FORTIFIABLE='asprintf confstr dprintf fdelt fgets fgets_unlocked fgetws fgetws_unlocked
  fprintf fread fread_unlocked fwprintf getcwd getdomainname getgroups gethostname
  getlogin_r gets getwd longjmp mbsnrtowcs mbsrtowcs mbstowcs mempcpy obstack_printf
  obstack_vprintf poll ppoll pread64 pread printf ptsname_r read readlink readlinkat
  realpath recv recvfrom snprintf sprintf stpcpy stpncpy strcat strcpy strncat strncpy
  swprintf syslog ttyname_r vasprintf vdprintf vfprintf vfwprintf vprintf vsnprintf
  vsprintf vswprintf vsyslog vwprintf wcpcpy wcpncpy wcrtomb wcscat wcscpy wcsncat
  wcsncpy wcsnrtombs wcsrtombs wcstombs wctomb wmempcpy wprintf'

# Fails for an ELF file that lacks any of: relocations resolved at start
# (BIND_NOW) and read-only after (GNU_RELRO), a stack protector, checked C
# library functions when it calls any that has a checked variant, and, for
# an executable (one with a program interpreter), position independence.
check_hardening() {
  local file dynamic headers symbols function
  for file in "$@"; do
    dynamic=$(readelf -d "$file")
    grep -qE '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b' <<< "$dynamic" ||
      fail "$file: not linked with -z now (no BIND_NOW)"
    headers=$(readelf -lW "$file")
    grep -q GNU_RELRO <<< "$headers" || fail "$file: not linked with -z relro (no GNU_RELRO)"
    if grep -q INTERP <<< "$headers"; then
      grep -qE 'Type:[[:space:]]+DYN' <<< "$(readelf -h "$file")" || fail "$file: not a position independent executable"
      grep -qE '\(FLAGS_1\).*\bPIE\b' <<< "$dynamic" || fail "$file: no PIE flag"
    fi
    symbols=$(imported_symbols "$file")
    grep -qx __stack_chk_fail <<< "$symbols" || fail "$file: no stack protector (__stack_chk_fail)"
    if ! grep -qE '^__.+_chk$' <<< "$symbols"; then
      for function in $FORTIFIABLE; do
        ! grep -qx "$function" <<< "$symbols" ||
          fail "$file: calls $function but no checked function (__*_chk): not built with _FORTIFY_SOURCE"
      done
    fi
  done
}
