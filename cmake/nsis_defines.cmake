# Writes the values of C macros as NSIS defines, so that a script shares them with the program
# instead of copying them:
#   cmake -DHEADERS=a.h,b.h -DNAMES=NAME1,NAME2 -DOUTPUT=out.nsh -P nsis_defines.cmake
# Each name must be defined exactly once in the headers, as `#define NAME value` with a value
# NSIS reads the same way: a decimal or hexadecimal number, or a string literal without escapes,
# quotes or `$` (NSIS gives those another meaning). Anything else stops the build.
foreach(var HEADERS NAMES OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "nsis_defines: ${var} is not given")
  endif()
endforeach()
string(REPLACE "," ";" headers "${HEADERS}")
string(REPLACE "," ";" names "${NAMES}")

set(lines "")
foreach(header IN LISTS headers)
  file(STRINGS "${header}" found REGEX "^[ \t]*#[ \t]*define[ \t]")
  list(APPEND lines ${found})
endforeach()

set(sources "")
foreach(header IN LISTS headers)
  get_filename_component(file "${header}" NAME)
  list(APPEND sources "${file}")
endforeach()
list(JOIN sources ", " sources)
set(text "; Generated at build time from ${sources}; do not edit.\n")
foreach(name IN LISTS names)
  set(value "")
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*define[ \t]+${name}[ \t]+(.*)$")
      math(EXPR count "${count} + 1")
      string(REGEX REPLACE "[ \t]*(//|/\\*).*$" "" value "${CMAKE_MATCH_1}")
      string(STRIP "${value}" value)
    endif()
  endforeach()
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "nsis_defines: ${name} is defined ${count} times in ${HEADERS}, not once")
  endif()
  if(NOT value MATCHES "^(\"[^\"\\\\$]*\"|0[xX][0-9A-Fa-f]+|[0-9]+)$")
    message(FATAL_ERROR "nsis_defines: ${name} is ${value}, which NSIS would not read as C does")
  endif()
  string(APPEND text "!define ${name} ${value}\n")
endforeach()

file(WRITE "${OUTPUT}" "${text}")
