# The Debian package: its control fields, the copyright file and changelog Debian asks for, the
# lintian overrides, and Debian's hardening flags for the build that makes it.

# Debian's own compiler and linker flags (dpkg-buildflags, all hardening features), as a package
# build would get them; off by default so that sanitizer and test builds keep their own.
option(QUINCE_DPKG_BUILDFLAGS "Build with the compiler and linker flags of dpkg-buildflags" OFF)
if(QUINCE_DPKG_BUILDFLAGS)
  find_program(QUINCE_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${QUINCE_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
        OUTPUT_VARIABLE quince_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # Flags of the whole directory, read when the build files are written: they reach every target
  # made in this directory, even those defined before this file was read.
  string(APPEND CMAKE_C_FLAGS " ${quince_CPPFLAGS} ${quince_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${quince_CPPFLAGS} ${quince_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${quince_LDFLAGS}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(NOT CMAKE_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX AND
   QUINCE_HELP_BASE MATCHES "^file:")
  message(STATUS "The Debian package installs into /usr, but F1 opens the help pages under "
          "${CMAKE_INSTALL_PREFIX}: configure a package build with -DCMAKE_INSTALL_PREFIX=/usr")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quince-murk.invalid/")
# F1 and "Music Packs" open pages and folders through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# dpkg-shlibdeps (package dpkg-dev) names the run-time packages of every library the program
# links, with the versions their symbols need; without it the two SDL packages are named by hand.
find_program(QUINCE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUINCE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-net-2.0-0, libstdc++6, libc6")
endif()
# Debian wants manual pages compressed and programs without the compiler's notes, as dh_strip
# leaves them; a plain installation keeps them as they are. The script runs on the staged files,
# before the package is made.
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
file(GLOB programs LIST_DIRECTORIES false \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/*\")
foreach(program IN LISTS programs)
  if(NOT IS_SYMLINK \${program})
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \${program} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/install/compress-manuals.cmake)
endif()

# ---- Files Debian wants in /usr/share/doc/quince-setup ----
# A copyright file in the machine-readable format, with the licence texts of LICENSE and of the
# fonts' COPYING files (the parts that are licence text) as its indented paragraphs.
function(quince_licence_paragraph file from to out)
  file(READ ${file} text)
  string(FIND "${text}" "${from}" start)
  string(FIND "${text}" "${to}" end)
  if(start LESS 0 OR end LESS start)
    message(FATAL_ERROR "${file} no longer holds the licence text from \"${from}\" to \"${to}\"")
  endif()
  string(LENGTH "${to}" to_length)
  math(EXPR length "${end} + ${to_length} - ${start}")
  string(SUBSTRING "${text}" ${start} ${length} text)
  string(REPLACE "\n" "\n " text " ${text}")
  # Twice, for runs of blank lines: each blank line becomes " .".
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
quince_licence_paragraph(${CMAKE_SOURCE_DIR}/LICENSE "Permission is hereby granted"
    "OTHER DEALINGS IN THE\nSOFTWARE." QUINCE_LICENCE_EXPAT)
quince_licence_paragraph(${CMAKE_SOURCE_DIR}/data/fonts/COPYING.Terminus
    "SIL OPEN FONT LICENSE Version 1.1" "OTHER DEALINGS IN THE FONT SOFTWARE." QUINCE_LICENCE_OFL)
set(QUINCE_CONTACT "${CPACK_PACKAGE_CONTACT}")
configure_file(${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${CMAKE_BINARY_DIR}/install/copyright
    @ONLY)
# The changelog, compressed without a time stamp so that the package is the same at every build.
find_program(QUINCE_GZIP gzip REQUIRED)
execute_process(COMMAND ${QUINCE_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/debian/changelog
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/install/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/data/debian/changelog ${CMAKE_SOURCE_DIR}/data/debian/copyright.in
    ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/data/fonts/COPYING.Terminus)
install(FILES ${CMAKE_BINARY_DIR}/install/copyright ${CMAKE_BINARY_DIR}/install/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides RENAME quince-setup
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
# Registers the help pages with the documentation browsers (doc-base names installed paths).
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/doc-base RENAME quince-setup-help
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base)
