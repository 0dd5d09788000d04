# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix): the whole
# program with SDL2 and SDL2_net for MinGW installed by scripts/mingw-sdl,
#   cmake -S . -B build/win-full -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DQUINCE_MINGW_SDL="$(scripts/mingw-sdl)"
# or only the parts that need no SDL,
#   cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQUINCE_WINDOWS_CORE_ONLY=ON
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUINCE_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix flavour: its C++ library has std::thread and friends, which GoogleTest may use.
set(CMAKE_C_COMPILER ${QUINCE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUINCE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUINCE_MINGW_TRIPLE}-windres)

# Libraries, headers and packages for the target come only from the MinGW tree and the SDL
# installation, never from the host's; programs from the host. SDL2_DIR and SDL2_net_DIR (their
# lib/cmake directories) may name another SDL for MinGW instead; find_package takes them as they
# are.
set(QUINCE_MINGW_SDL "" CACHE PATH "Installation prefix of SDL2 and SDL2_net for MinGW")
# The check builds of the compilers read this file again, with only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUINCE_MINGW_SDL)
set(CMAKE_FIND_ROOT_PATH /usr/${QUINCE_MINGW_TRIPLE} ${QUINCE_MINGW_SDL})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread are linked in, so that the programs need no MinGW DLL
# beside them (SDL2.dll and SDL2_net.dll excepted, in a build with SDL).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
