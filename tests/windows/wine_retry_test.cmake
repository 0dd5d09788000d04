# wine_retry.cmake runs a test again only when Wine's loader aborted it: a stand-in for Wine
# plays each kind of run, and the number of runs and the verdict are checked.
# usage: cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch dir> -P wine_retry_test.cmake
cmake_minimum_required(VERSION 3.20)

set(dir "${WORK_DIR}/wine-retry")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
# The stand-in's first argument names the program's behaviour, one letter per run: p passes,
# f fails for itself, a passes but the loader aborts at its exit, s fails before printing anything
# (Wine did not start it).
set(wine "${dir}/wine")
file(WRITE "${wine}" [=[#!/bin/sh
runs=$(cat "$RUNS" 2>/dev/null || echo 0)
runs=$((runs + 1))
echo "$runs" > "$RUNS"
kind=$(printf '%s' "$1" | cut -c"$runs")
case "$kind" in
  p) echo "[  PASSED  ] 1 test."; echo "noise on the error stream" >&2; exit 0 ;;
  f) echo "[  FAILED  ] ConfigTest.Save"; exit 1 ;;
  s) exit 1 ;;
  a) echo "[  PASSED  ] 1 test."
     echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`ns != LM_ID_BASE || i == nloaded' failed!" >&2
     exit 127 ;;
esac
]=])
file(CHMOD "${wine}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# behaviour | runs expected | passes
set(cases "p|1|1" "f|1|0" "ap|2|1" "af|2|0" "aaa|3|0" "aap|3|1" "sp|2|1" "sf|2|0" "sss|3|0")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 kind)
  list(GET fields 1 runs_expected)
  list(GET fields 2 passes)
  file(REMOVE "${dir}/runs")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env RUNS=${dir}/runs
                          ${CMAKE_COMMAND} -DWINE=${wine}
                          -P ${SOURCE_DIR}/tests/windows/wine_retry.cmake -- ${kind}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ "${dir}/runs" runs)
  string(STRIP "${runs}" runs)
  if(NOT runs EQUAL runs_expected)
    string(APPEND failures "${kind}: ran ${runs} times, not ${runs_expected}\n")
  endif()
  if(passes AND NOT result EQUAL 0)
    string(APPEND failures "${kind}: failed (${result}):\n${out}${err}\n")
  elseif(NOT passes AND result EQUAL 0)
    string(APPEND failures "${kind}: passed though the test failed:\n${out}${err}\n")
  endif()
  # Each stream stays itself: discovery reads the test's list from the standard output.
  if(kind STREQUAL "p" AND (NOT out MATCHES "^\\[  PASSED  \\] 1 test\\.\n$"
                            OR NOT err MATCHES "noise on the error stream"))
    string(APPEND failures "p: the streams were not passed on as they came:\n[${out}]\n[${err}]\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${dir}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
