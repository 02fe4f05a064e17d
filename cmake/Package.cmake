# SPDX-License-Identifier: MIT
# `make package`: Debian binary packages of exactly what `make install`
# installs, under /usr, written to the build folder as
# ddsgen_<version>_<architecture>.deb and, for the Python module,
# python3-ddsgen_<version>_<architecture>.deb. The architecture is the build
# machine's (dpkg --print-architecture) and Depends comes from dpkg-shlibdeps.
# The project has no mailbox of its own, so the default is a role address on
# the build machine (the reserved name localhost, which lintian accepts in a
# domain with a dot): a distributor sets a real one with
# cmake -DDDSGEN_MAINTAINER="Name <address>".
set(DDSGEN_MAINTAINER "ddsgen maintainers <ddsgen@ddsgen.localhost>"
  CACHE STRING "Maintainer of the Debian package: name <address>")
# A build folder configured before keeps the former default, a placeholder.
if(DDSGEN_MAINTAINER STREQUAL "ddsgen authors <ddsgen@example.org>")
  set_property(CACHE DDSGEN_MAINTAINER PROPERTY VALUE "ddsgen maintainers <ddsgen@ddsgen.localhost>")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${DDSGEN_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pattern generator for a 16-bit digital I/O board")
# Lines as the control file shows them: CPack indents them, but does not wrap.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "ddsgen streams a table of 16-bit words, read from a pattern file, endlessly"
  "to a digital I/O board at an output clock of up to 40 MHz, and shows how"
  "fast the host keeps the board fed: the throughput and the interval of"
  "every frame. With a DAC on the port, the pattern becomes a waveform."
  ""
  "The board driver library that comes with it simulates a board, so the"
  "program runs without hardware; a real board's library of the same name"
  "takes its place. The command ddsstream drives the board the same way"
  "without a window, from a terminal or a script: rates per interval, a"
  "summary with percentiles of the frame interval, JSON lines, a CSV log of"
  "every frame and an exit status to test. The companion command ddspattern"
  "makes pattern files for common waveforms (sine, triangle, sawtooth, square,"
  "counters, walking one), checks them and draws them as a picture. The"
  "command ddsscpi serves the same runs over TCP as a SCPI instrument, for"
  "PyVISA, lxi-tools and other instrument-control software.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Only the package holds lintian's overrides (each with its reason).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ddsgen.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ddsgen
  COMPONENT deb EXCLUDE_FROM_ALL)
# Two packages of three components. ddsgen: what `make install` installs
# (Unspecified) and the overrides (deb). python3-ddsgen: the Python module
# (python), which needs the main package's board library. Installed by
# component, CPack writes the lists of what it installed to
# install_manifest_<component>.txt, and the install_manifest.txt that
# `make uninstall` reads stays as `make install` left it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_UNSPECIFIED_GROUP main)
set(CPACK_COMPONENT_DEB_GROUP main)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME ${PROJECT_NAME})
# CPack puts the summary above each package's own description.
set(CPACK_DEBIAN_MAIN_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_COMPONENTS_ALL Unspecified deb)
if(TARGET python)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_COMPONENT_PYTHON_GROUP python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-${PROJECT_NAME})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The board library comes from the main package, of this very version; the
  # interpreter is Debian's of the minor version the module was built for,
  # as dh_python3 would state it for an extension module; numpy at run time.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "${PROJECT_NAME} (= ${PROJECT_VERSION}), python3 (>= ${DDSGEN_PYTHON_VERSION}~), python3 (<< ${DDSGEN_PYTHON_NEXT_VERSION}), python3-numpy")
  # libVelmar.so is found in the build tree, where the main package's copy
  # comes from, and needs no dependency beyond the one above.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
  string(JOIN "\n" CPACK_DEBIAN_PYTHON_DESCRIPTION
    "This package holds the Python 3 module ddsgen, which lets a script use"
    "what the ddsgen window and its command ddsstream use: it lists the boards"
    "the board driver library reports, loads a pattern file exactly as the"
    "window does into a numpy array of 16-bit words, checks it as ddspattern"
    "check does, and runs a pattern file or an array of words on a board as"
    "ddsstream does, reporting in the objects of its JSON output. Errors come"
    "as typed exceptions that carry the window's messages.")
endif()
include(CPack)
