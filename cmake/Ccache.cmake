# SPDX-License-Identifier: MIT
# ccache as the compiler launcher when it is installed: rebuilds of the same
# sources (a clean build, another build folder) come from its cache. The
# build never needs it, and a launcher given on the command line wins.
find_program(DDSGEN_CCACHE ccache)
mark_as_advanced(DDSGEN_CCACHE)
if(DDSGEN_CCACHE)
  foreach(language C CXX)
    if(NOT CMAKE_${language}_COMPILER_LAUNCHER)
      set(CMAKE_${language}_COMPILER_LAUNCHER ${DDSGEN_CCACHE})
    endif()
  endforeach()
endif()
