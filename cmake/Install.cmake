# What `make install` / `cmake --install` puts under the prefix, in the GNU
# directories:
#   bin/ddsgen, bin/ddspattern, bin/ddsstream
#   <libdir>/ddsgen/libVelmar.so            the board library ddsgen loads
#   share/applications/ddsgen.desktop
#   share/icons/hicolor/scalable/apps/ddsgen.svg
#   share/metainfo/org.ddsgen.ddsgen.metainfo.xml
#   share/man/man1/ddsgen.1, ddspattern.1, ddsstream.1
#   share/doc/ddsgen/examples/DDS.txt       the sample sine pattern
# Test libraries and tools stay in the build tree.
include(GNUInstallDirs)

set(DDSGEN_INSTALL_BOARDDIR ${CMAKE_INSTALL_LIBDIR}/ddsgen)

if(TARGET ddsgen AND TARGET Velmar)
  # The board library lives in a folder of the program's own, found relative
  # to the program, so the installed tree can be moved as a whole. The build
  # tree keeps its own run path ($ORIGIN, the library beside the program).
  set_target_properties(ddsgen PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${DDSGEN_INSTALL_BOARDDIR}")
  # The board library needs only the system's (Qt's project setup would
  # give it a run path into the prefix).
  set_target_properties(Velmar PROPERTIES INSTALL_RPATH "")
  install(TARGETS ddsgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS Velmar LIBRARY DESTINATION ${DDSGEN_INSTALL_BOARDDIR})
endif()

if(TARGET ddsstream AND TARGET Velmar)
  # Drives the board as the window does: the same board library, found the
  # same way.
  set_target_properties(ddsstream PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${DDSGEN_INSTALL_BOARDDIR}")
  install(TARGETS ddsstream RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET ddspattern)
  # Likewise.
  set_target_properties(ddspattern PROPERTIES INSTALL_RPATH "")
  install(TARGETS ddspattern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/desktop/ddsgen.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/ddsgen.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/org.ddsgen.ddsgen.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/man/ddsgen.1 ${PROJECT_SOURCE_DIR}/man/ddspattern.1
  ${PROJECT_SOURCE_DIR}/man/ddsstream.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/examples/DDS.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
