# SPDX-License-Identifier: MIT
# The linker: lld when the compiler can use it, then mold, else the compiler's
# own (GNU ld). The tests link Qt and GoogleTest into some forty programs in
# each of the three builds of `make test`, and GNU ld takes about four times
# lld's processor time for each. DDSGEN_LINKER names one on the command line
# ("lld", "mold", "bfd"); "default" leaves the compiler's.
include(CheckLinkerFlag)

set(DDSGEN_LINKER "" CACHE STRING "Linker: lld, mold, bfd or default (empty: lld or mold when found)")
if(DDSGEN_LINKER)
  set(_ddsgen_linkers ${DDSGEN_LINKER})
else()
  set(_ddsgen_linkers lld mold)
endif()
foreach(_ddsgen_linker IN LISTS _ddsgen_linkers)
  if(_ddsgen_linker STREQUAL "default")
    break()
  endif()
  check_linker_flag(CXX -fuse-ld=${_ddsgen_linker} DDSGEN_HAS_LD_${_ddsgen_linker})
  if(DDSGEN_HAS_LD_${_ddsgen_linker})
    add_link_options(-fuse-ld=${_ddsgen_linker})
    break()
  elseif(DDSGEN_LINKER)
    message(FATAL_ERROR "DDSGEN_LINKER=${DDSGEN_LINKER}: the compiler cannot link with it")
  endif()
endforeach()
