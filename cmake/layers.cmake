# The layering, from the compiler's and the linker's own record (docs/architecture.md, "Layers").
#
# A wrong-way include fails the build: every compile runs through cmake/check_object.cmake, which
# reads the compiler's record of the files the object read and refuses one of a layer above or
# beside the object's own, or a system header outside what the object's layer may read.
set(quince_object_check ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DBINARY_DIR=${CMAKE_BINARY_DIR})
set(quince_object_check_script -P ${CMAKE_SOURCE_DIR}/cmake/check_object.cmake --)
set(CMAKE_CXX_COMPILER_LAUNCHER ${quince_object_check} ${quince_object_check_script}
    ${CMAKE_CXX_COMPILER_LAUNCHER})
set(CMAKE_C_COMPILER_LAUNCHER ${quince_object_check} ${quince_object_check_script}
    ${CMAKE_C_COMPILER_LAUNCHER})
# The compiler's record of what each standard header (and each of `sdl_headers`) reads, with the
# flags of `like`: what a layer above the platform may read through them.
function(quince_header_probe like sdl_headers)
  file(WRITE ${CMAKE_BINARY_DIR}/layers/probe.cpp "")
  add_library(quince_layer_probe OBJECT ${CMAKE_BINARY_DIR}/layers/probe.cpp)
  if(like)
    target_link_libraries(quince_layer_probe PRIVATE ${like})
  endif()
  string(REPLACE ";" "," sdl_headers "${sdl_headers}")
  set_target_properties(quince_layer_probe PROPERTIES CXX_COMPILER_LAUNCHER
      "${quince_object_check};-DMODE=probe;-DSDL_PROBES=${sdl_headers};${quince_object_check_script}")
endfunction()

# A wrong-way call fails the build: after a library is built, cmake/check_symbols.cmake finds
# every symbol it leaves undefined in itself, the libraries of `below` (targets) or the system
# libraries of `system` (names the compiler finds, or targets such as SDL's).
function(quince_system_files out)
  set(files "")
  foreach(name IN LISTS ARGN)
    if(TARGET ${name})
      list(APPEND files "$<TARGET_LINKER_FILE:${name}>")
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${file}" AND EXISTS "${file}")
      file(REAL_PATH "${file}" file)
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
# What every layer may call: the C and C++ run-time libraries and the compiler's own.
if(WIN32)
  quince_system_files(quince_runtime_files crt2.o libstdc++.dll.a libstdc++.a libgcc.a libgcc_eh.a
      libgcc_s.a libmingwex.a libmingw32.a libmoldname.a libmsvcrt.a libucrt.a libwinpthread.a
      libpthread.a)
  # The system's own libraries, for the platform layer.
  quince_system_files(quince_os_files libkernel32.a libuser32.a libshell32.a libadvapi32.a
      libws2_32.a libole32.a libshlwapi.a libgdi32.a)
else()
  quince_system_files(quince_runtime_files libstdc++.so libm.so.6 libc.so.6 libc_nonshared.a
      libgcc_s.so.1 libgcc.a ld-linux-x86-64.so.2 ld-linux-aarch64.so.1)
  set(quince_os_files "")
endif()
function(quince_check_symbols target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OS" "" "BELOW;SYSTEM")
  set(below "")
  foreach(lower IN LISTS arg_BELOW)
    list(APPEND below "$<TARGET_FILE:${lower}>")
  endforeach()
  quince_system_files(system ${arg_SYSTEM})
  list(APPEND system ${quince_runtime_files})
  if(arg_OS)
    list(APPEND system ${quince_os_files})
  endif()
  string(JOIN "," below ${below})
  string(JOIN "," system ${system})
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
              -DBELOW=${below} -DSYSTEM=${system} -P ${CMAKE_SOURCE_DIR}/cmake/check_symbols.cmake
      VERBATIM)
endfunction()
