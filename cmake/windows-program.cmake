# The Windows program: a windowed program entered through SDL's start-up shim (which hands main
# the command line as UTF-8), with its icon, version information and application manifest, and
# the SDL libraries it loads copied beside every program of the build that links them.
enable_language(RC)
set_target_properties(quince-setup PROPERTIES WIN32_EXECUTABLE TRUE)
if(TARGET SDL2::SDL2main)
  target_link_libraries(quince-setup PRIVATE SDL2::SDL2main)
endif()

set(QUINCE_WINDOWS_DATA ${CMAKE_SOURCE_DIR}/data/windows)
set(QUINCE_MANIFEST ${CMAKE_BINARY_DIR}/windows/quince-setup.manifest)
# Windows versions have four parts.
set(QUINCE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," QUINCE_VERSION_COMMAS ${QUINCE_VERSION_QUAD})
configure_file(${QUINCE_WINDOWS_DATA}/quince-setup.manifest.in ${QUINCE_MANIFEST} @ONLY)
configure_file(${QUINCE_WINDOWS_DATA}/quince-setup.rc.in
               ${CMAKE_BINARY_DIR}/windows/quince-setup.rc @ONLY)
target_sources(quince-setup PRIVATE ${CMAKE_BINARY_DIR}/windows/quince-setup.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/windows/quince-setup.rc APPEND PROPERTY OBJECT_DEPENDS
             ${QUINCE_WINDOWS_DATA}/quince-setup.ico ${QUINCE_MANIFEST})

# Windows finds a program's DLLs first in the program's own directory.
function(quince_copy_runtime_dlls target)
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}>
              $<TARGET_FILE_DIR:${target}>
      COMMAND_EXPAND_LISTS)
endfunction()
quince_copy_runtime_dlls(quince-setup)
