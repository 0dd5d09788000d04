# Installation and packaging: the program under its own and its per-game names, a desktop entry
# per name, the icon in the icon theme, the manual page, the help pages and the documents;
# `cpack -G DEB` makes a Debian package of the same files (cmake/package-debian.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/package-windows.cmake)
# The documents go under the package's name, not the CMake project's.
set(CMAKE_INSTALL_DOCDIR "share/doc/quince-setup" CACHE PATH "Documentation directory")
include(GNUInstallDirs)

# Each game: the name in the program's file name, then the name shown.
set(quince_game_names murk Murk veyloth Veyloth ulvar Ulvar torvin Torvin)

# The tool starts the game from its own directory, so it goes where the engine goes: Debian
# installs games in games/, not bin/.
if(UNIX AND NOT APPLE)
  set(QUINCE_INSTALL_PROGRAMDIR games)
else()
  set(QUINCE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
endif()

install(TARGETS quince-setup RUNTIME DESTINATION ${QUINCE_INSTALL_PROGRAMDIR})

# The per-game names are made beside the program when it is linked; installing them as they are
# keeps links as links (and Windows' copies as copies).
while(quince_game_names)
  list(POP_FRONT quince_game_names game game_name)
  install(PROGRAMS
      "$<TARGET_FILE_DIR:quince-setup>/quince-${game}-setup${CMAKE_EXECUTABLE_SUFFIX}"
      DESTINATION ${QUINCE_INSTALL_PROGRAMDIR})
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

# The README without the links into the source tree that the package leaves out; on Windows as
# README.txt, which Windows opens, with its section on Windows first.
if(WIN32)
  set(quince_readme ${CMAKE_BINARY_DIR}/install/README.txt)
  set(quince_readme_system windows)
else()
  set(quince_readme ${CMAKE_BINARY_DIR}/install/README.md)
  set(quince_readme_system linux)
endif()
add_custom_command(OUTPUT ${quince_readme}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/README.md -DOUTPUT=${quince_readme}
        -DSYSTEM=${quince_readme_system} -P ${CMAKE_SOURCE_DIR}/cmake/installed-readme.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/installed-readme.cmake
    VERBATIM)
add_custom_target(quince_installed_readme ALL DEPENDS ${quince_readme})
add_dependencies(quince-setup quince_installed_readme)
install(FILES ${quince_readme} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/fonts/PROVENANCE DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)
# The pages F1 opens when the help base is the installed one (QUINCE_HELP_BASE in CMakeLists.txt).
file(GLOB quince_help_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*.html
    ${CMAKE_SOURCE_DIR}/data/help/*.css)
install(FILES ${quince_help_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/help)
# On Linux the licences are in the Debian copyright file instead (cmake/package-debian.cmake).
if(NOT UNIX OR APPLE)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES
      ${CMAKE_SOURCE_DIR}/data/fonts/COPYING.Terminus
      ${CMAKE_SOURCE_DIR}/data/fonts/COPYING.misc-fixed
      DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)
endif()

if(UNIX AND NOT APPLE)
  install(FILES
      ${CMAKE_SOURCE_DIR}/data/desktop/quince-setup.desktop ${quince_desktop_files}
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)

  # What software centres list (AppStream), with the version written in.
  configure_file(${CMAKE_SOURCE_DIR}/data/metainfo/quince-setup.metainfo.xml
      ${CMAKE_BINARY_DIR}/install/metainfo/invalid.quince_murk.setup.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/install/metainfo/invalid.quince_murk.setup.metainfo.xml
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

  # The committed sizes are made from icon.png by data/icon/make_sizes.py, and the 256 px one
  # from the drawing by data/icon/make_icon.py.
  foreach(size 16 32 48 64 128 256)
    if(size EQUAL 128)
      set(icon ${CMAKE_SOURCE_DIR}/data/icon/icon.png)
    else()
      set(icon ${CMAKE_SOURCE_DIR}/data/icon/icon-${size}.png)
    endif()
    install(FILES ${icon} RENAME quince-setup.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # One page for all names: each per-game name is a link to it, so `man quince-murk-setup` works.
  install(FILES ${CMAKE_BINARY_DIR}/generated/quince-setup.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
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

include(${CMAKE_SOURCE_DIR}/cmake/package-debian.cmake)
include(CPack)
