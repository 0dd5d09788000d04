# Runs a test program under Wine, and runs it again, up to twice, only when its output shows
# Wine's loader tripping over its own exit ("Inconsistency detected by ld.so"), which happens
# now and then when many processes start at once in a fresh prefix, after the test itself has
# passed, or when the run failed without printing anything (Wine did not start the program). A
# test that fails for itself fails at once, with its own status.
# usage: cmake -DWINE=<emulator> -P wine_retry.cmake -- <program> <arguments...>
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/command_after_dashes.cmake")

# The run's output goes through files, so that it is shown whole and each stream stays itself
# (test discovery reads the standard output).
if(DEFINED ENV{TMPDIR})
  set(scratch "$ENV{TMPDIR}")
else()
  set(scratch /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(out_file "${scratch}/quince-wine-run-${tag}.out")
set(err_file "${scratch}/quince-wine-run-${tag}.err")
foreach(attempt RANGE 1 3)
  if(attempt GREATER 1)
    message("--- run ${attempt}: Wine's loader aborted the run before")
  endif()
  execute_process(COMMAND ${WINE} ${command} RESULT_VARIABLE result OUTPUT_FILE "${out_file}"
                  ERROR_FILE "${err_file}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${out_file}")
  file(READ "${out_file}" output)
  file(READ "${err_file}" errors)
  file(REMOVE "${out_file}" "${err_file}")
  if(NOT errors STREQUAL "")
    string(REGEX REPLACE "\n$" "" shown "${errors}")
    message("${shown}")
  endif()
  # A test program always prints its banner first, so a failed run that printed nothing at all
  # never reached the test: Wine failed to start it (seen in a busy fresh prefix).
  if(result EQUAL 0 OR (NOT "${output}${errors}" MATCHES "Inconsistency detected by ld\\.so"
                        AND NOT "${output}${errors}" STREQUAL ""))
    break()
  endif()
endforeach()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit status ${result}")
endif()
