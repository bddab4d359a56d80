# Compiles a one-line file that includes HEADER with the include folders of
# one target (FLAGS: a file with one folder per line) and checks the outcome.
# EXPECT=found: the header compiles. EXPECT=missing: the compile fails because
# the header is not found (any other failure is a failure of the check).
foreach(var COMPILER FLAGS HEADER EXPECT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "include_probe: ${var} is not set")
  endif()
endforeach()

file(STRINGS ${FLAGS} folders)
set(args -std=c++20 -fPIC -fsyntax-only)
foreach(folder IN LISTS folders)
  list(APPEND args -I${folder})
endforeach()

string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(probe ${WORK}/${stem}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} ${args} ${probe}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)

if(EXPECT STREQUAL "found")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here, but:\n${out}")
  endif()
elseif(EXPECT STREQUAL "missing")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} is reachable here, against the layers' direction")
  endif()
  string(FIND "${out}" "${HEADER}" named)
  if(named EQUAL -1 OR NOT out MATCHES "No such file or directory|file not found")
    message(FATAL_ERROR "the compile failed, but not for a missing ${HEADER}:\n${out}")
  endif()
else()
  message(FATAL_ERROR "include_probe: EXPECT is found or missing, not ${EXPECT}")
endif()
