# The build refuses each kind of way past a reader of include lines, planted all at once into a
# copy of the sources, each in a file of its own: the object that read a header against the
# layering and the library that needs a symbol against it are refused by name, and the objects
# beside them that read what their layer may (SDL in a backend, system headers in the platform
# layer, the generated version header, the fonts, GoogleTest in a test) are built.
# usage: cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch dir> [-DGENERATOR_ARGS=...]
#              -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)

set(tree "${WORK_DIR}/layers-tree")
set(build "${tree}/build")
file(REMOVE_RECURSE "${tree}")
file(MAKE_DIRECTORY "${tree}")
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(build|fuzz|\\.git)$")
    file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${tree}")
  endif()
endforeach()

# Each case: the file planted into, the text put before its first line (or, after a "+", after
# its last), what the refusal must say (a regular expression) and, for a symbol, the library or,
# for a header, the object that reads it.
set(cases "")
function(plant file text expected)
  list(LENGTH cases n)
  set(case_${n}_file "${file}" PARENT_SCOPE)
  set(case_${n}_text "${text}" PARENT_SCOPE)
  set(case_${n}_expected "${expected}" PARENT_SCOPE)
  set(case_${n}_library "" PARENT_SCOPE)
  set(case_${n}_object "${file}" PARENT_SCOPE)
  if(ARGV3 MATCHES "\\.cpp$")
    set(case_${n}_object "${ARGV3}" PARENT_SCOPE)
  elseif(ARGV3)
    set(case_${n}_library "${ARGV3}" PARENT_SCOPE)
  endif()
  list(APPEND cases ${n})
  set(cases "${cases}" PARENT_SCOPE)
endfunction()
plant(src/config.cpp "#include <ui/screen.h>"
      "src/config.cpp: the core layer may not read src/ui/screen\\.h \\(ui\\)")
plant(src/args.cpp "#include \"./ui/../ui/window.h\""
      "src/args.cpp: the core layer may not read src/ui/window\\.h \\(ui\\)")
plant(src/misc.cpp "#define QUINCE_HEADER <game/games.h>\n#include QUINCE_HEADER"
      "src/misc.cpp: the core layer may not read src/game/games\\.h \\(game\\)")
plant(src/usage.cpp "#include /* the toolkit's */ \"ui/widget.h\"  // a comment"
      "src/usage.cpp: the core layer may not read src/ui/widget\\.h \\(ui\\)")
plant(src/zone.cpp "#include \\\n  \"net/query.h\""
      "src/zone.cpp: the core layer may not read src/net/query\\.h \\(net\\)")
plant(src/loose_files.cpp "#include \"screen_alias.h\""
      "src/loose_files.cpp: the core layer may not read src/ui/screen\\.h \\(ui\\)")
plant(src/controls.cpp "#include \"toolkit/widget.h\""
      "src/controls.cpp: the core layer may not read src/ui/widget\\.h \\(ui\\)")
plant(src/game/missions.cpp "#include \"ui/colours.inc\""
      "src/game/missions.cpp: the game layer may not read src/ui/colours\\.inc \\(ui\\)")
plant(src/game/games.cpp "#include \"setup/main_menu.h\""
      "src/game/games.cpp: the game layer may not read src/setup/main_menu\\.h \\(setup\\)")
plant(src/net/packet.cpp "#include \"ui/widget.h\""
      "src/net/packet.cpp: the net layer may not read src/ui/widget\\.h \\(ui\\)")
plant(src/ui/label.cpp "#include \"net/packet.h\""
      "src/ui/label.cpp: the ui layer may not read src/net/packet\\.h \\(net\\)")
plant(src/ui/utf8.cpp "#include \"../../extra/helper.h\""
      "src/ui/utf8.cpp: read extra/helper\\.h \\(source tree\\), which docs/architecture\\.md does not name")
plant(src/keycodes.cpp "#include \"extra.h\""
      "src/keycodes.cpp: read generated/extra\\.h \\(build tree\\), which docs/architecture\\.md does not name")
plant(src/state_reset.cpp "#include \"../tests/support/scratch_files.h\""
      "src/state_reset.cpp: read tests/support/scratch_files\\.h, a test's file")
plant(src/game/datafiles.cpp "#include \"unistd.h\""
      "src/game/datafiles.cpp: read [^ ]*/unistd\\.h, which is neither a standard header")
plant(src/ui/table.cpp "#include <dlfcn.h>"
      "src/ui/table.cpp: read [^ ]*/dlfcn\\.h, which is neither a standard header")
plant(src/ui/dropdown.cpp "#if __has_include(<sys/mman.h>)\n#include <sys/mman.h>\n#endif"
      "src/ui/dropdown.cpp: read [^ ]*/sys/mman\\.h, which is neither a standard header")
plant(src/ui/radio.cpp "#include <bits/stl_algobase.h>"
      "src/ui/radio.cpp: read [^ ]*/bits/stl_algobase\\.h, which is neither a standard header")
plant(src/ui/conditional.h "#include <sys/socket.h>"
      "src/ui/conditional.cpp: read [^ ]*/socket\\.h, which is neither a standard header"
      src/ui/conditional.cpp)
plant(src/ui/screen.cpp "#include <poll.h>"
      "src/ui/screen.cpp: read [^ ]*/poll\\.h, which is neither a standard header")
plant(src/ui/window.cpp "#include \"SDL.h\""
      "src/ui/window.cpp: read [^ ]*/SDL\\.h, which is SDL's")
plant(src/setup/joystick.cpp "#include <SDL_joystick.h>"
      "src/setup/joystick.cpp: read [^ ]*/SDL_joystick\\.h, which is SDL's")
plant(tests/game/games_test.cpp "#include \"support/headless.h\""
      "tests/game/games_test.cpp: the game layer may not read tests/support/headless\\.h \\(ui\\)")
plant(tests/game/missions_test.cpp "#include \"ui/window.h\""
      "tests/game/missions_test.cpp: the game layer may not read src/ui/window\\.h \\(ui\\)")
plant(src/platform/files.cpp
      "+void CFG_Save();\nvoid QuinceWrongWay() { CFG_Save(); }"
      "  _Z8CFG_Savev" quince_platform)
plant(src/platform/host_lookup.cpp
      "+struct UiWindow;\n__attribute__((weak)) void UI_DesktopPush(UiWindow* window);\nvoid QuinceWeakWay() {\n  if (UI_DesktopPush) UI_DesktopPush(nullptr);\n}"
      "  _Z14UI_DesktopPushP8UiWindow" quince_platform)
plant(src/platform/desktop_dpi.cpp
      "+extern \"C\" int SDL_Init(unsigned flags);\nint QuinceSdlWay() { return SDL_Init(0); }"
      "  SDL_Init" quince_platform)
# Objects that read only what their layer may, next to the refused ones.
set(allowed src/ui/sdl_video.cpp src/ui/fonts.cpp src/system.cpp src/net/udp.cpp
    src/platform/platform_posix.cpp tests/game/datafiles_test.cpp)

# The files the cases read through a link, another extension or from outside src/.
file(CREATE_LINK ui/screen.h "${tree}/src/screen_alias.h" SYMBOLIC)
file(CREATE_LINK ui "${tree}/src/toolkit" SYMBOLIC)
file(WRITE "${tree}/src/ui/colours.inc" "// colours\n")
file(WRITE "${tree}/extra/helper.h" "#pragma once\n")

set(objects "")
set(libraries "")
foreach(n IN LISTS cases)
  set(file "${case_${n}_file}")
  set(text "${case_${n}_text}")
  if(case_${n}_library)
    list(APPEND libraries ${case_${n}_library})
  endif()
  if(NOT EXISTS "${tree}/${file}")
    message(FATAL_ERROR "${file} no longer exists: choose another file for this case")
  endif()
  file(READ "${tree}/${file}" content)
  if(text MATCHES "^\\+(.*)$")
    file(WRITE "${tree}/${file}" "${content}\n${CMAKE_MATCH_1}\n")
  else()
    file(WRITE "${tree}/${file}" "${text}\n${content}")
    list(APPEND objects "${case_${n}_object}")
  endif()
endforeach()
list(REMOVE_DUPLICATES libraries)

# Unoptimised objects take the least time; only the objects and the library above are built.
execute_process(COMMAND ${CMAKE_COMMAND} -S "${tree}" -B "${build}" -G "Unix Makefiles"
                        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the copy does not configure:\n${output}")
endif()
file(WRITE "${build}/generated/extra.h" "#pragma once\n")
execute_process(COMMAND make -C "${build}" quince_layer_probe RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the header probe fails:\n${output}")
endif()

# A source's object, as CMake's makefiles name it: in the folder of its target (tests/ for the
# tests), the path below that with ".o" for its extension.
function(object_target file out_dir out_target)
  if(file MATCHES "^tests/(.*)\\.cpp$")
    set(${out_dir} "${build}/tests" PARENT_SCOPE)
    set(${out_target} "${CMAKE_MATCH_1}.o" PARENT_SCOPE)
  else()
    string(REGEX REPLACE "\\.cpp$" ".o" target "${file}")
    set(${out_dir} "${build}" PARENT_SCOPE)
    set(${out_target} "${target}" PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
set(top_targets ${libraries})
set(test_targets "")
foreach(file IN LISTS objects allowed)
  object_target("${file}" dir target)
  if(dir STREQUAL "${build}")
    list(APPEND top_targets "${target}")
  else()
    list(APPEND test_targets "${target}")
  endif()
endforeach()
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
if(jobs GREATER 4)
  set(jobs 4)  # the rest of the suite runs beside it
endif()
execute_process(COMMAND make -k -j${jobs} -C "${build}" ${top_targets}
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
execute_process(COMMAND make -k -j${jobs} -C "${build}/tests" ${test_targets}
                OUTPUT_VARIABLE test_output ERROR_VARIABLE test_output)
string(APPEND output "${test_output}")

file(GLOB_RECURSE built_objects RELATIVE "${build}" "${build}/*.o")
function(was_built file out)
  string(REGEX REPLACE "^tests/" "" below "${file}")
  set(found FALSE)
  foreach(object IN LISTS built_objects)
    if(object MATCHES "/${below}\\.o$")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(n IN LISTS cases)
  set(file "${case_${n}_file}")
  set(text "${case_${n}_text}")
  if(NOT output MATCHES "${case_${n}_expected}")
    string(APPEND failures "not refused as expected (${case_${n}_expected}): ${file} with ${text}\n")
  endif()
  if(text MATCHES "^\\+")
    continue()
  endif()
  was_built("${case_${n}_object}" built)
  if(built)
    string(APPEND failures "the refused object of ${case_${n}_object} is still there\n")
  endif()
endforeach()
foreach(library IN LISTS libraries)
  if(EXISTS "${build}/lib${library}.a")
    string(APPEND failures "the refused lib${library}.a is still there\n")
  endif()
endforeach()
foreach(file IN LISTS allowed)
  was_built("${file}" built)
  if(NOT built)
    string(APPEND failures "${file} reads only what its layer may and was refused\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}\nThe build said:\n${output}")
endif()
file(REMOVE_RECURSE "${tree}")
