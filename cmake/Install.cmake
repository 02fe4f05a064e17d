# SPDX-License-Identifier: MIT
# What `make install` / `cmake --install` puts under the prefix, in the GNU
# directories:
#   bin/ddsgen, bin/ddspattern, bin/ddsstream, bin/ddsscpi
#   lib/systemd/system/ddsscpi.socket, ddsscpi.service   (not enabled)
#   <libdir>/ddsgen/libVelmar.so            the board library ddsgen loads
#   share/applications/ddsgen.desktop
#   share/icons/hicolor/scalable/apps/ddsgen.svg
#   share/metainfo/org.ddsgen.ddsgen.metainfo.xml
#   share/man/man1/*.1.gz                   every man page of man/
#   share/doc/ddsgen/examples/DDS.txt       the sample sine pattern
#   share/doc/ddsgen/copyright, changelog.gz
# and, as the component python (the package python3-ddsgen):
#   lib/python3/dist-packages/ddsgen/       the Python module `import ddsgen`
#   share/doc/python3-ddsgen/copyright, changelog.gz
# Test libraries and tools stay in the build tree.
include(GNUInstallDirs)

set(DDSGEN_INSTALL_BOARDDIR ${CMAKE_INSTALL_LIBDIR}/ddsgen)

# The programs whose installed run path differs from the build tree's are
# linked again for the install (CMAKE_NO_BUILTIN_CHRPATH), by the Makefiles'
# preinstall step. `make install` of CMake and CPack run that step, `cmake
# --install` does not: it runs it here, so that it never installs a missing
# or stale link.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  install(CODE "
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target preinstall/fast
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)")
endif()

# The board library lives in a folder of the programs' own, found relative
# to them, so the installed tree can be moved as a whole. The build tree
# keeps its own run path ($ORIGIN, the library beside the program). The
# library itself needs only the system's.
set_target_properties(board_simulated PROPERTIES INSTALL_RPATH "")
install(TARGETS board_simulated LIBRARY DESTINATION ${DDSGEN_INSTALL_BOARDDIR})

# The window, ddsstream and ddsscpi drive the board, found that way.
foreach(program ddsgen ddsstream ddsscpi)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES
      INSTALL_RPATH "$ORIGIN/../${DDSGEN_INSTALL_BOARDDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The SCPI server's socket and service, for systemd to start it at the
# first connection; left to the administrator to enable.
if(TARGET ddsscpi)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/ddsscpi.socket
    ${PROJECT_SOURCE_DIR}/packaging/ddsscpi.service
    DESTINATION lib/systemd/system)
endif()

if(TARGET ddspattern)
  # ddspattern needs only the system's libraries.
  set_target_properties(ddspattern PROPERTIES INSTALL_RPATH "")
  install(TARGETS ddspattern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The Python module: its package folder in Debian's folder of packaged
# modules, which Debian's python3 reads whatever its version. Its compiled
# part finds the board library relative to itself, as the programs do.
set(DDSGEN_PYTHON_INSTALL_DIR lib/python3/dist-packages
  CACHE STRING "Folder under the prefix that the Python module's package folder goes into")
if(TARGET python)
  file(RELATIVE_PATH up /root/${DDSGEN_PYTHON_INSTALL_DIR}/ddsgen /root)
  string(REGEX REPLACE "/$" "" up "${up}")
  set_target_properties(python PROPERTIES
    INSTALL_RPATH "$ORIGIN/${up}/${DDSGEN_INSTALL_BOARDDIR}")
  install(TARGETS python LIBRARY DESTINATION ${DDSGEN_PYTHON_INSTALL_DIR}/ddsgen
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    COMPONENT python)
  install(FILES ${DDSGEN_PYTHON_SOURCES} DESTINATION ${DDSGEN_PYTHON_INSTALL_DIR}/ddsgen
    COMPONENT python)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/desktop/ddsgen.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/ddsgen.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/org.ddsgen.ddsgen.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/examples/DDS.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Every man page of man/, and the changelog, go in compressed, as Debian
# wants them and man reads them anywhere. gzip -n leaves out the name and
# time, so the same sources always give the same bytes.
find_program(DDSGEN_GZIP gzip REQUIRED)
mark_as_advanced(DDSGEN_GZIP)
function(ddsgen_install_compressed source destination)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_BINARY_DIR}/compressed/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${DDSGEN_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY DDSGEN_COMPRESSED ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()
file(GLOB DDSGEN_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
foreach(page ${DDSGEN_MAN_PAGES})
  ddsgen_install_compressed(${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
ddsgen_install_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})
# The Python module's package carries both documents in its own folder.
if(TARGET python)
  install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-ddsgen COMPONENT python)
endif()
get_property(compressed GLOBAL PROPERTY DDSGEN_COMPRESSED)
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

# The licence goes with every copy, as the copyright file in Debian's
# machine-readable format, its text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" found "${licence}")
set(DDSGEN_COPYRIGHT ${CMAKE_MATCH_1})
# The paragraphs after the copyright line, each line indented by one blank,
# an empty line as " .".
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n+" "" text "${licence}")
string(STRIP "${text}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
set(DDSGEN_LICENSE_TEXT " ${text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET python)
  install(FILES ${CMAKE_BINARY_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-ddsgen COMPONENT python)
endif()
