# The installer's shared values taken from C headers (cmake/nsis_defines.cmake): the forms of
# #define it carries, and the names and values it refuses rather than carry wrongly.
#   cmake -DSCRIPT=<nsis_defines.cmake> -DWORK=<scratch folder> -P nsis_defines_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/a.h" [[
#pragma once
#define IDM_EXIT_LATER   0x4409
#define IDM_EXIT         0x4402
  #  define SPACED   "Menkor"   // a comment
#define DECIMAL 42 /* a comment */
#define TWICE 1
#define EXPRESSION (WM_APP + 1)
#define DOLLAR "a$b"
#define ESCAPE "a\\b"
#define QUOTE "a\"b"
#define EMPTY
]])
file(WRITE "${WORK}/b.h" "#define TWICE 2\n")

function(run names)
  execute_process(COMMAND ${CMAKE_COMMAND} -DHEADERS=${WORK}/a.h,${WORK}/b.h -DNAMES=${names}
                          -DOUTPUT=${WORK}/out.nsh -P ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Carried: the value as written, whatever the spacing, without a trailing comment; a name is not
# taken for a longer one that begins with it.
file(REMOVE "${WORK}/out.nsh")
run("IDM_EXIT,SPACED,DECIMAL")
set(out "")
if(EXISTS "${WORK}/out.nsh")
  file(READ "${WORK}/out.nsh" out)
endif()
string(REGEX REPLACE "^;[^\n]*\n" "" out "${out}")
set(expected "!define IDM_EXIT 0x4402\n!define SPACED \"Menkor\"\n!define DECIMAL 42\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(SEND_ERROR "carried: exit ${rc}, wrote\n${out}instead of\n${expected}${err}")
endif()

# Refused: the build stops, naming the macro.
foreach(name MISSING TWICE EXPRESSION DOLLAR ESCAPE QUOTE EMPTY)
  run("IDM_EXIT,${name}")
  if(rc EQUAL 0 OR NOT err MATCHES "${name}")
    message(SEND_ERROR "${name} was not refused: exit ${rc}\n${err}")
  endif()
endforeach()
