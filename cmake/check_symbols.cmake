# Refuses a library that needs a symbol its layer may not use: after the library is built, every
# symbol it leaves undefined (nm; weak ones included, which a link never reports) must be defined
# by the library itself, by a library of a layer below (BELOW) or by one of the system or SDL
# libraries its layer may use (SYSTEM). A refused library is removed, so that the next build
# checks it again.
# usage: cmake -DNM=<nm> -DLIBRARY=<archive> -DBELOW=<a,b,...> -DSYSTEM=<a,b,...>
#              -P check_symbols.cmake
cmake_minimum_required(VERSION 3.20)

# The symbols of a file: `out_defined` and, unless null, `out_undefined`.
function(symbols_of file out_defined out_undefined)
  set(options -g -P)
  if(file MATCHES "\\.so(\\.[0-9]+)*$")
    list(APPEND options -D)  # a shared library's table of dynamic symbols
  endif()
  execute_process(COMMAND "${NM}" ${options} "${file}" OUTPUT_VARIABLE listing
                  ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${file}:\n${errors}")
  endif()
  # POSIX format: "name type [value size]"; a version ("@GLIBC_2.2.5") is not part of the name.
  # An archive names its members "lib.a[member.o]:", and a bracket would hold a list together.
  string(REPLACE "[" "(" listing "${listing}")
  string(REPLACE "]" ")" listing "${listing}")
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(defined "")
  set(undefined "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ @]+)[^ ]* ([A-Za-z])( |$)")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(type "${CMAKE_MATCH_2}")
    if(type MATCHES "^[Uvw]$")
      list(APPEND undefined "${name}")
    elseif(NOT type MATCHES "^[tdbrsgn]$")  # local symbols define nothing outside
      list(APPEND defined "${name}")
    endif()
  endforeach()
  set(${out_defined} "${defined}" PARENT_SCOPE)
  if(out_undefined)
    set(${out_undefined} "${undefined}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "," ";" BELOW "${BELOW}")
string(REPLACE "," ";" SYSTEM "${SYSTEM}")
symbols_of("${LIBRARY}" own needed)
foreach(symbol IN LISTS own)
  set("have_${symbol}" TRUE)
endforeach()
set(missing "")
foreach(symbol IN LISTS needed)
  if(NOT DEFINED "have_${symbol}")
    list(APPEND missing "${symbol}")
  endif()
endforeach()
list(REMOVE_DUPLICATES missing)

# The linker and the start-up files provide these to every program.
set(toolchain_symbols _GLOBAL_OFFSET_TABLE_ __dso_handle __ImageBase __gmon_start__
    _ITM_registerTMCloneTable _ITM_deregisterTMCloneTable)
foreach(file IN LISTS BELOW SYSTEM)
  if(NOT missing)
    break()
  endif()
  symbols_of("${file}" defined "")
  foreach(symbol IN LISTS defined)
    set("have_${symbol}" TRUE)
  endforeach()
  set(still "")
  foreach(symbol IN LISTS missing)
    if(NOT DEFINED "have_${symbol}")
      list(APPEND still "${symbol}")
    endif()
  endforeach()
  set(missing "${still}")
endforeach()
list(REMOVE_ITEM missing ${toolchain_symbols})
# A sanitized or fuzzing build's instrumentation calls the sanitizers' run time, which the
# compiler links into every program of that build, and names the bounds of its coverage
# sections, which the linker defines.
list(FILTER missing EXCLUDE REGEX "^__(asan|ubsan|lsan|tsan|sanitizer|sancov)_")
list(FILTER missing EXCLUDE REGEX "^__(start|stop)___sancov_")

if(missing)
  get_filename_component(name "${LIBRARY}" NAME)
  set(text "")
  foreach(symbol IN LISTS missing)
    string(APPEND text "  ${symbol}\n")
  endforeach()
  file(REMOVE "${LIBRARY}")
  message("${name} needs symbols that neither it, a layer below nor a system library its layer "
          "may use defines:\n${text}")
  message(FATAL_ERROR "${name} is refused")
endif()
