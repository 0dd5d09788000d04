# Included by the build's -P scripts: sets `command` to the arguments after "--" on the script's
# own command line, as a list in which a ';' inside one argument stays inside it.
set(command "")
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  set(arg "${CMAKE_ARGV${i}}")
  if(after_dashes)
    string(REPLACE ";" "\\;" arg "${arg}")
    list(APPEND command "${arg}")
  elseif(arg STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
