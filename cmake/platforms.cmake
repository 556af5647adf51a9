# The table of the bundle's platforms (platforms.txt at the top of the
# tree), read for the build. Included by the toolchain files, after they
# name their row in LOCALEINFO_PLATFORM, and by the top CMakeLists.txt;
# a build with no toolchain file is the machine's own, linux-x86_64.
#
# Sets LOCALEINFO_PLATFORMS, the folders in the table's order, and for
# each folder F and column C the variable LOCALEINFO_PLATFORM_<F>_<C>;
# for the build's own row, LOCALEINFO_ROW_<C> (LOCALEINFO_ROW_FOLDER,
# LOCALEINFO_ROW_RUNNER, LOCALEINFO_ROW_ARCH, ...), with "-" read as empty.
# The ROW_ in the name keeps a column from meeting an option: a normal
# variable made before option() runs hides it (policy CMP0077), and one
# made after hides its cache entry, so a column named like an option
# ("release", LOCALEINFO_RELEASE) would decide it for every build.
include_guard()
if(NOT LOCALEINFO_PLATFORM)
  set(LOCALEINFO_PLATFORM linux-x86_64)
endif()
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../platforms.txt lines
     REGEX "^[^#]")
set(LOCALEINFO_PLATFORMS "")
set(columns "")
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  if(NOT columns)
    set(columns ${fields})
    continue()
  endif()
  list(GET fields 0 folder)
  list(APPEND LOCALEINFO_PLATFORMS ${folder})
  foreach(column IN LISTS columns)
    list(POP_FRONT fields value)
    if(value STREQUAL "-")
      set(value "")
    endif()
    set(LOCALEINFO_PLATFORM_${folder}_${column} "${value}")
    if(folder STREQUAL LOCALEINFO_PLATFORM)
      string(TOUPPER ${column} upper)
      set(LOCALEINFO_ROW_${upper} "${value}")
    endif()
  endforeach()
endforeach()
if(NOT LOCALEINFO_PLATFORM IN_LIST LOCALEINFO_PLATFORMS)
  message(FATAL_ERROR "platforms.txt has no row ${LOCALEINFO_PLATFORM}")
endif()
unset(lines)
unset(columns)

# localeinfo_write_platform_header(FILE): the table as the inspector reads
# it, a C++ header of two macros: LOCALEINFO_BUNDLE_PLATFORMS, the rows as
# initializers of its Platform records, between commas (the ELF rows, then
# the PE rows),
# and LOCALEINFO_OWN_PLATFORM, the index of this build's row among them.
function(localeinfo_write_platform_header file)
  set(rows "")
  set(index 0)
  foreach(format elf pe)
    foreach(folder IN LISTS LOCALEINFO_PLATFORMS)
      set(row LOCALEINFO_PLATFORM_${folder})
      if(NOT "${${row}_format}" STREQUAL "${format}")
        continue()
      endif()
      if(format STREQUAL "pe")
        set(image true)
        set(class 0)
        set(inspector "${folder}\\\\localeinfo-inspect.exe")
      else()
        set(image false)
        math(EXPR class "${${row}_bits} / 32")
        set(inspector "${folder}/localeinfo-inspect")
      endif()
      # The folder's program that loads its plugin: the inspector, else
      # the check built with no runtime.
      if(" ${${row}_ships} " MATCHES " inspector ")
        set(inspector "\"${inspector}\"")
      elseif(" ${${row}_ships} " MATCHES " check " AND format STREQUAL "pe")
        set(inspector "\"${folder}\\\\localeinfo-check.exe\"")
      else()
        set(inspector nullptr)
      endif()
      if(rows)
        string(APPEND rows ",")
      endif()
      string(APPEND rows " \\\n    {${image}, ${class}, ${${row}_machine}, \"${${row}_what}\", \"${folder}\", ${inspector}, \"${${row}_loader}\"}")
      if(folder STREQUAL LOCALEINFO_PLATFORM)
        set(own ${index})
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Written by CMake from platforms.txt: the bundle's platforms.
#pragma once
#define LOCALEINFO_BUNDLE_PLATFORMS${rows}
#define LOCALEINFO_OWN_PLATFORM ${own}
" @ONLY)
endfunction()
