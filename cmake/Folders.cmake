# SPDX-License-Identifier: MIT
# One folder, one target named after it (its path with "_" for "/": app,
# app_statistics, report_readout), whose headers only that target and the
# targets linking it can include. Headers are included from the tree's root
# ("report/readout/RateScale.h"), so the root itself would open every folder
# to every target: instead each target's headers are linked into a folder of
# its own in the build tree, include/TARGET/FOLDER/, and that is the target's
# include folder. scripts/check-layers.py holds the sources to the same rule:
# a file includes only the folders of the targets its own links.

# Gives TARGET the headers of the folder being configured: PUBLIC for a
# library, INTERFACE for a library of headers only, PRIVATE for a program.
function(ddsgen_folder_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  # Looked for again at each build, so that a new header is linked in too.
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${stage}/${folder}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
    set(scope PUBLIC)
  else()
    set(scope PRIVATE)
  endif()
  target_include_directories(${target} ${scope} ${stage})
endfunction()
