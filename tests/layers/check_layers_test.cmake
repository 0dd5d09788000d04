# The layering check passes on the real sources and refuses each wrong-way include injected into
# a copy of them, one at a time.
# usage: cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch dir> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)
set(checker "${SOURCE_DIR}/cmake/check_layers.cmake")

function(run_check dir out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -P ${checker}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

run_check("${SOURCE_DIR}" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the real sources fail the check:\n${output}")
endif()

# file (relative to src/) | line injected | what the refusal must name
set(cases
    "platform/platform_posix.cpp|#include \"misc.h\"|the platform layer may not include \"misc.h\" (core)"
    "config.cpp|#include \"game/games.h\"|the core layer may not include \"game/games.h\" (game)"
    "args.cpp|#include \"ui/window.h\"|the core layer may not include \"ui/window.h\" (ui)"
    "game/games.cpp|#include \"setup/main_menu.h\"|the game layer may not include \"setup/main_menu.h\" (setup)"
    "ui/window.cpp|#include \"setup/main_menu.h\"|the ui layer may not include \"setup/main_menu.h\" (setup)"
    "net/query.cpp|#include \"ui/widget.h\"|the net layer may not include \"ui/widget.h\" (ui)"
    "ui/table.cpp|#include \"net/query.h\"|the ui layer may not include \"net/query.h\" (net)"
    "game/games.cpp|#include \"../ui/widget.h\"|the game layer may not include \"../ui/widget.h\" (ui)"
    "config.cpp|#include <unistd.h>|<unistd.h> is a system call's header"
    "game/datafiles.cpp|#include <SDL.h>|<SDL.h> is SDL's"
    "setup/joystick.cpp|#include <SDL.h>|<SDL.h> is SDL's"
    "ui/screen.h|#include <SDL.h>|<SDL.h> is SDL's"
    "net/udp.h|#include <SDL_net.h>|<SDL_net.h> is SDL's")

set(copy "${WORK_DIR}/layers-copy")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 injected)
  list(GET fields 2 expected)
  file(REMOVE_RECURSE "${copy}")
  file(COPY "${SOURCE_DIR}/src" DESTINATION "${copy}")
  if(NOT EXISTS "${copy}/src/${file}")
    string(APPEND failures "src/${file} no longer exists: choose another file for this case\n")
    continue()
  endif()
  file(READ "${copy}/src/${file}" content)
  file(WRITE "${copy}/src/${file}" "${injected}\n${content}")
  run_check("${copy}" result output)
  string(FIND "${output}" "${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    string(APPEND failures "${injected} in src/${file} was not refused as expected:\n${output}\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${copy}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
