# The Windows package: a ZIP archive whose folder runs where it is unpacked, with nothing else
# installed. The programs (stripped, the per-game names as copies), SDL2.dll and SDL2_net.dll
# beside them, the README and the licences; the C and C++ runtimes are linked into the programs
# (cmake/mingw-w64.cmake), so no MinGW DLL is needed.
if(NOT WIN32)
  return()
endif()

# Everything in the archive's one folder: Windows finds a program's DLLs beside it.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "Programs of the Windows package" FORCE)
set(CMAKE_INSTALL_DOCDIR . CACHE PATH "Documents of the Windows package" FORCE)

if(TARGET SDL2::SDL2 AND TARGET SDL2_net::SDL2_net)
  install(IMPORTED_RUNTIME_ARTIFACTS SDL2::SDL2 SDL2_net::SDL2_net DESTINATION .)
  # SDL's licences, from the installation that the DLLs come from.
  get_target_property(sdl_dll SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
  get_filename_component(sdl_prefix ${sdl_dll} DIRECTORY)
  get_filename_component(sdl_prefix ${sdl_prefix} DIRECTORY)
  foreach(library SDL2 SDL2_net)
    file(GLOB licence ${sdl_prefix}/share/licenses/${library}/*)
    if(licence)
      install(FILES ${licence} DESTINATION licences RENAME ${library}.txt)
    endif()
  endforeach()
endif()

# The per-game names are copies of the program as the build made it, with its debugging
# information; once the program itself is installed (and stripped, when the package is made),
# they are made again from it. Deferred, so that this runs after every other installation rule.
function(quince_windows_copies_from_installed_program)
  install(CODE "
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    foreach(game murk veyloth ulvar torvin)
      file(COPY_FILE \"\${installed}/quince-setup.exe\" \"\${installed}/quince-\${game}-setup.exe\")
    endforeach()")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL
               quince_windows_copies_from_installed_program)

set(CPACK_PACKAGE_FILE_NAME quince-setup-${PROJECT_VERSION}-win64)
