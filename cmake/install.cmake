# Installation and packaging: the program under its own and its per-game names, a desktop entry
# per name, the icon in the icon theme, the manual page and the documents; `cpack -G DEB` makes
# a Debian package of the same files.

include(${CMAKE_CURRENT_LIST_DIR}/package-windows.cmake)
# The documents go under the package's name, not the CMake project's.
set(CMAKE_INSTALL_DOCDIR "share/doc/quince-setup" CACHE PATH "Documentation directory")
include(GNUInstallDirs)

# Each game: the name in the program's file name, then the name shown.
set(quince_game_names murk Murk veyloth Veyloth ulvar Ulvar torvin Torvin)

install(TARGETS quince-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The per-game names are made beside the program when it is linked; installing them as they are
# keeps links as links (and Windows' copies as copies).
while(quince_game_names)
  list(POP_FRONT quince_game_names game game_name)
  install(PROGRAMS
      "$<TARGET_FILE_DIR:quince-setup>/quince-${game}-setup${CMAKE_EXECUTABLE_SUFFIX}"
      DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND quince_games ${game})
  if(UNIX AND NOT APPLE)
    set(QUINCE_GAME ${game})
    set(QUINCE_GAME_NAME ${game_name})
    configure_file(${CMAKE_SOURCE_DIR}/data/desktop/game-setup.desktop.in
        ${CMAKE_BINARY_DIR}/install/applications/quince-${game}-setup.desktop @ONLY)
    list(APPEND quince_desktop_files
        ${CMAKE_BINARY_DIR}/install/applications/quince-${game}-setup.desktop)
  endif()
endwhile()

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(licence LICENSE LICENCE COPYING)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${licence})
    install(FILES ${CMAKE_SOURCE_DIR}/${licence} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()
install(FILES
    ${CMAKE_SOURCE_DIR}/data/fonts/COPYING.Terminus
    ${CMAKE_SOURCE_DIR}/data/fonts/COPYING.misc-fixed
    ${CMAKE_SOURCE_DIR}/data/fonts/PROVENANCE
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)

if(UNIX AND NOT APPLE)
  install(FILES
      ${CMAKE_SOURCE_DIR}/data/desktop/quince-setup.desktop ${quince_desktop_files}
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)

  # The committed sizes are made from icon.png by data/icon/make_sizes.py.
  foreach(size 16 32 48 64 128)
    if(size EQUAL 128)
      set(icon ${CMAKE_SOURCE_DIR}/data/icon/icon.png)
    else()
      set(icon ${CMAKE_SOURCE_DIR}/data/icon/icon-${size}.png)
    endif()
    install(FILES ${icon} RENAME quince-setup.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # One page for all names: each per-game name is a link to it, so `man quince-murk-setup` works.
  install(FILES ${CMAKE_SOURCE_DIR}/data/man/quince-setup.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/man)
  foreach(game IN LISTS quince_games)
    file(CREATE_LINK quince-setup.6 ${CMAKE_BINARY_DIR}/install/man/quince-${game}-setup.6 SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/install/man/quince-${game}-setup.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()
endif()

# ---- Packages: a Debian package on Linux, a ZIP archive elsewhere ----
set(CPACK_PACKAGE_NAME quince-setup)
set(CPACK_PACKAGE_VENDOR "Quince Murk")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup tool of the Quince Murk engine")
set(CPACK_PACKAGE_DESCRIPTION
    "Quince Murk Setup configures the games of the Quince Murk engine (Murk,
Veyloth, Ulvar and Torvin): display, sound, keyboard, mouse, gamepad,
compatibility and multiplayer settings, in a text-mode interface of its own.
It reads and writes the game's configuration files and starts the game, alone
or in a network game.")
set(CPACK_PACKAGE_CONTACT "Quince Murk Setup maintainers <setup@quince-murk.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quince-setup)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/" "__pycache__")
if(NOT UNIX OR APPLE)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUINCE_HELP_BASE})
# dpkg-shlibdeps (package dpkg-dev) names the run-time packages of every library the program
# links, with the versions their symbols need; without it the two SDL packages are named by hand.
find_program(QUINCE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUINCE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-net-2.0-0, libstdc++6, libc6")
endif()
# Debian wants manual pages compressed; a plain installation keeps them as they are, which man
# reads just as well. The script runs on the staged files, before the package is made.
find_program(QUINCE_GZIP gzip)
if(QUINCE_GZIP)
  file(WRITE ${CMAKE_BINARY_DIR}/install/compress-manuals.cmake
"file(GLOB_RECURSE pages LIST_DIRECTORIES false \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.6\")
foreach(page IN LISTS pages)
  if(IS_SYMLINK \${page})
    file(READ_SYMLINK \${page} target)
    file(REMOVE \${page})
    file(CREATE_LINK \${target}.gz \${page}.gz SYMBOLIC)
  else()
    execute_process(COMMAND \"${QUINCE_GZIP}\" -9nf \${page} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/install/compress-manuals.cmake)
endif()
include(CPack)
