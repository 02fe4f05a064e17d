# SPDX-License-Identifier: MIT
# Usage: cmake -DLIBRARY=<libVelmar.so> -DNM=<nm> -DREADELF=<readelf> -P CheckExports.cmake
set(expected
  DIO_ConfigureEx DIO_StreamClose DIO_StreamFrame DIO_StreamOpen
  DIO_StreamSetClocks GetDevices QueryDeviceInfo)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
# Each line is "address type name"; keep the names.
string(REGEX MATCHALL "[^ \n]+\n" names "${symbols}")
list(TRANSFORM names STRIP)
list(SORT names)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY}
  OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Library soname: \\[[^]]*\\]" sonames "${dynamic}")
if(NOT sonames STREQUAL "Library soname: [libVelmar.so]")
  message(FATAL_ERROR "soname: '${sonames}', expected libVelmar.so")
endif()
