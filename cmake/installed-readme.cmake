# Writes the README as the package ships it, run as a script at build time:
#   cmake -DSOURCE=README.md -DOUTPUT=FILE -DSYSTEM=linux|windows -P installed-readme.cmake
# Links and images that lead to files of the source tree the package does not install (the
# screenshots, docs/, scripts) become their text alone; the licence and the fonts' provenance
# point where they are installed. For Windows the README becomes README.txt, a file Notepad
# opens, with CR LF line ends and the section on Windows moved up to follow the introduction.
file(READ ${SOURCE} text)

# Files of the source tree that the package installs, and where, relative to the README.
if(SYSTEM STREQUAL "windows")
  set(installed "LICENSE=LICENSE" "data/fonts/PROVENANCE=fonts/PROVENANCE")
else()
  # The licences are in the Debian copyright file beside the README.
  set(installed "LICENSE=copyright" "data/fonts/PROVENANCE=fonts/PROVENANCE")
endif()

# Lines that are an image alone go, with the blank line after them.
string(REGEX REPLACE "(^|\n)!\\[[^]\n]*\\]\\([^)\n]*\\)\n(\n)?" "\\1" text "${text}")

set(out "")
while(text MATCHES "!?\\[([^]\n]*)\\]\\(([^)\n]*)\\)")
  set(whole "${CMAKE_MATCH_0}")
  set(label "${CMAKE_MATCH_1}")
  set(target "${CMAKE_MATCH_2}")
  string(FIND "${text}" "${whole}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(LENGTH "${whole}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${text}" ${after} -1 text)
  set(replacement "${label}")
  if(target MATCHES "^[a-z]+:" OR target MATCHES "^#")
    set(replacement "${whole}")
  else()
    string(REGEX REPLACE "#.*" "" file "${target}")
    foreach(pair IN LISTS installed)
      string(REPLACE "=" ";" pair "${pair}")
      list(GET pair 0 from)
      list(GET pair 1 to)
      if(file STREQUAL from)
        set(replacement "[${label}](${to})")
      endif()
    endforeach()
  endif()
  string(APPEND out "${before}${replacement}")
endwhile()
string(APPEND out "${text}")

if(SYSTEM STREQUAL "windows")
  # The section "### Windows" runs to the next heading of its level or above.
  string(FIND "${out}" "\n### Windows\n" start)
  if(start LESS 0)
    message(FATAL_ERROR "${SOURCE} has no section \"### Windows\"")
  endif()
  math(EXPR body "${start} + 1")
  string(SUBSTRING "${out}" ${body} -1 rest)
  string(SUBSTRING "${rest}" 12 -1 after_heading)
  string(REGEX MATCH "\n##?#? [^\n]*" next "${after_heading}")
  if(next)
    string(FIND "${after_heading}" "${next}" stop)
    math(EXPR stop "${stop} + 1")
    string(SUBSTRING "${after_heading}" 0 ${stop} section)
    string(SUBSTRING "${after_heading}" ${stop} -1 tail)
  else()
    set(section "${after_heading}")
    set(tail "")
  endif()
  string(SUBSTRING "${out}" 0 ${body} head)
  # After the introduction: everything before the first second-level heading.
  string(FIND "${head}" "\n## " intro_end)
  string(SUBSTRING "${head}" 0 ${intro_end} intro)
  string(SUBSTRING "${head}" ${intro_end} -1 others)
  string(STRIP "${section}" section)
  set(out "${intro}\n\n## On Windows\n\n${section}\n${others}${tail}")
  string(REPLACE "\n" "\r\n" out "${out}")
endif()
file(WRITE ${OUTPUT} "${out}")
