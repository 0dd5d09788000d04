# Refuses an include against the layering, so that a wrong-way dependency fails the build
# instead of linking because the upper object happened to be pulled in anyway.
# usage: cmake -DSOURCE_DIR=<dir holding src/> [-DSTAMP=<file>] -P check_layers.cmake
#
# Layers, each allowed to include itself and the layers listed after it:
#   main     -> everything
#   setup    -> game ui net core platform
#   game     -> core platform
#   ui       -> core platform
#   net      -> core platform
#   core     -> platform
#   platform -> (nothing else)
# System headers of the operating system are the platform layer's alone, and SDL's headers are
# for the backends (the toolkit's ui/sdl_* units, the network layer's sources) and the few core
# services that wrap SDL; no header outside them includes SDL, so that none of the toolkit's or
# the network's interfaces drags SDL in.
cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()
set(src "${SOURCE_DIR}/src")

set(allowed_main main setup game ui net core platform data)
set(allowed_setup setup game ui net core platform data)
set(allowed_game game core platform data)
set(allowed_ui ui core platform data)
set(allowed_net net core platform data)
set(allowed_core core platform data)
set(allowed_platform platform)

# Operating-system headers: only src/platform may include them.
set(os_header_regex
    "^(windows|shellapi|shlobj|io|direct|winsock2|ws2tcpip|unistd|fcntl|spawn|dirent|dlfcn|pthread|poll|netdb|signal|termios|pwd|grp)\\.h$|^(sys|arpa|netinet|linux)/")
# Files (relative to src/) that may include SDL's headers.
set(sdl_allowed_regex "^(main\\.cpp|system_sdl\\.(cpp|h)|sdl_owners\\.h|keycodes\\.cpp|ui/sdl_[a-z_]+\\.(cpp|h)|net/[a-z_]+\\.cpp)")
if(DEFINED SDL_ALLOWED_REGEX)
  set(sdl_allowed_regex "${SDL_ALLOWED_REGEX}")
endif()

# The layer of a file given by its path relative to src/.
function(layer_of relative out)
  if(relative MATCHES "^main\\.cpp$")
    set(${out} main PARENT_SCOPE)
  elseif(relative MATCHES "^(platform|game|ui|net|setup)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(relative MATCHES "^[^/]+$")
    set(${out} core PARENT_SCOPE)
  elseif(relative MATCHES "^\\.\\./data/")
    set(${out} data PARENT_SCOPE)
  else()
    set(${out} unknown PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${src}" "${src}/*.h" "${src}/*.cpp")
set(problems "")
foreach(relative IN LISTS sources)
  layer_of("${relative}" layer)
  if(layer STREQUAL "unknown")
    string(APPEND problems "src/${relative}: not in any layer's folder\n")
    continue()
  endif()
  get_filename_component(dir "${relative}" DIRECTORY)
  file(STRINGS "${src}/${relative}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      # As the compiler looks: beside the including file first, then from src/.
      if(dir AND (name MATCHES "^\\.\\.?/" OR EXISTS "${src}/${dir}/${name}"))
        set(target "${dir}/${name}")
      else()
        set(target "${name}")
      endif()
      cmake_path(NORMAL_PATH target)
      layer_of("${target}" target_layer)
      if(NOT target_layer IN_LIST allowed_${layer})
        string(APPEND problems
               "src/${relative}: the ${layer} layer may not include \"${name}\" (${target_layer})\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(name "${CMAKE_MATCH_1}")
      if(NOT layer STREQUAL "platform" AND name MATCHES "${os_header_regex}")
        string(APPEND problems
               "src/${relative}: <${name}> is a system call's header: it belongs in src/platform\n")
      endif()
      if(name MATCHES "^SDL" AND NOT relative MATCHES "${sdl_allowed_regex}")
        string(APPEND problems
               "src/${relative}: <${name}> is SDL's: only the backends may include it\n")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  # Printed as it is: a fatal error's text would be rewrapped.
  message("Includes against the layering:\n${problems}")
  message(FATAL_ERROR "the layering check failed")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
