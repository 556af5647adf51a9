# Runs a command and checks its exit status and output (stdout and stderr
# together) against every one of several regular expressions:
#   cmake -DCOMMAND=<list> -DEXIT=<status> -DEXPECT=<re>|<re>...
#         [-DWORKDIR=<dir>] [-DEMPTY_ARGUMENT=ON] -P expect_output.cmake
# EMPTY_ARGUMENT appends one empty argument to the command.
string(REPLACE "|" ";" patterns "${EXPECT}")
if(NOT WORKDIR)
  set(WORKDIR .)
endif()
if(EMPTY_ARGUMENT)
  execute_process(COMMAND ${COMMAND} "" WORKING_DIRECTORY ${WORKDIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY ${WORKDIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
set(output "${out}${err}")
set(failed OFF)
if(NOT status STREQUAL EXIT)
  message("exit status ${status}, expected ${EXIT}")
  set(failed ON)
endif()
foreach(pattern IN LISTS patterns)
  if(NOT output MATCHES "${pattern}")
    message("output does not match: ${pattern}")
    set(failed ON)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "output was:\n${output}")
endif()
