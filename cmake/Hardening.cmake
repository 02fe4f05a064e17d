# SPDX-License-Identifier: MIT
# Hardening of every program and library built here, the flags Debian builds
# its own packages with (dpkg-buildflags with hardening=+all):
#   -fstack-protector-strong     a canary in every function with a local array
#                                or a local whose address is taken
#   -fstack-clash-protection     stack growth probed page by page
#   -fcf-protection              Intel CET's branch and return checks (x86)
#   -Wformat -Werror=format-security   no printf with a format that is not a literal
#   -D_FORTIFY_SOURCE=2          the C library's checked memcpy, sprintf, read...
#   -Wl,-z,relro -Wl,-z,now      relocations resolved at start, then read-only
#   -pie                         executables loaded at a random address
# The packaging test checks the result on the package's binaries (readelf, and
# lintian's hardening notes).
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "DDSGEN_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()

# The checked functions need the optimiser's knowledge of object sizes, and
# the sanitizers intercept the plain functions, so neither a build without
# optimisation nor a sanitizer build gets them. A compiler that defines the
# macro itself (Ubuntu's) is overruled, not redefined.
if(NOT DDSGEN_SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

add_link_options(LINKER:-z,relro LINKER:-z,now)

# CMAKE_POSITION_INDEPENDENT_CODE compiles executables with -fPIE; with the
# linker's support checked, they also link with -pie (policy CMP0083).
check_pie_supported(LANGUAGES C CXX)
