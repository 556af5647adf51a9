# The build policy: what every target is built with, how a plugin is built,
# and how a build's shipped files are checked. Included once, from the top
# of the tree, after the sanitizer and release options are known.

# A sanitized build (the fuzz build is one) links the sanitizers' runtime
# and allocator, so it is not built as the shipped binaries are: it is not
# hardened, writes no link maps, is not optimized across files, links the
# C++ runtime as usual, and its images are not checked, run on the old C
# library, held against the notices or counted for heap calls.
if(LOCALEINFO_SANITIZE)
  set(LOCALEINFO_AS_SHIPPED OFF)
else()
  set(LOCALEINFO_AS_SHIPPED ON)
endif()

# Every link writes its map (build/<preset>/maps/<target>.map): which
# archive members and start-up files went into each binary, for the
# third-party notices and their check.
if(LOCALEINFO_AS_SHIPPED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/maps)
  add_link_options(
    -Wl,-Map=${CMAKE_BINARY_DIR}/maps/$<TARGET_PROPERTY:NAME>.map)
endif()

# The warnings every source of ours is built with, as errors.
add_library(localeinfo_warnings INTERFACE)
target_compile_options(localeinfo_warnings INTERFACE -Wall -Wextra -Werror)

# Hardened as the platforms' own packages are. Every target of the build
# takes it, tests and GoogleTest too, as the directory's options (at this
# point of each command line, so that a release build's bytes do not depend
# on where a target links it).
if(LOCALEINFO_AS_SHIPPED)
  if(WIN32)
    # Relocatable anywhere, never executing data, and on x64 anywhere in
    # the 64-bit space. No stack protector: MinGW's comes from libssp,
    # whose guard is set up by a constructor at load (with stdio behind
    # it), and a plugin runs nothing at load.
    add_link_options(-Wl,--dynamicbase -Wl,--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      add_link_options(-Wl,--high-entropy-va)
    endif()
  else()
    # Debian's hardening set: stack canaries, checked string and memory
    # calls, read-only relocations bound at load, no executable stack, and
    # on x86-64 control-flow protection.
    add_compile_options(-fstack-protector-strong)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
      add_compile_options(-fcf-protection)
    endif()
    add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  endif()
endif()

# localeinfo_add_plugin(TARGET [SELF_CONTAINED] [OUTPUT_DIRECTORY DIR]
#                       SOURCES...): a plugin as a host loads it, by its
# file name LocaleInfo.dll on Windows (a DLL) and LocaleInfo.so elsewhere (a
# module), in DIR when given. SELF_CONTAINED is the product's link: every
# symbol resolved, and the C++ runtime (of which a plugin uses nothing)
# linked in and hidden, so no libstdc++ or libgcc_s is needed. A Windows
# target without a runtime links no runtime at all: the DLL's entry point
# and memory functions are our own (platform/win32/freestanding).
function(localeinfo_add_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "SELF_CONTAINED" "OUTPUT_DIRECTORY" "")
  if(WIN32)
    add_library(${target} SHARED ${ARG_UNPARSED_ARGUMENTS})
    if(NOT LOCALEINFO_CXX_RUNTIME)
      target_link_libraries(${target} PRIVATE localeinfo_freestanding)
      target_link_options(${target} PRIVATE -Wl,--entry,DllMainCRTStartup)
    endif()
  else()
    add_library(${target} MODULE ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${target} PROPERTIES SUFFIX .so)
    if(ARG_SELF_CONTAINED)
      target_link_options(${target} PRIVATE -Wl,--no-undefined
        -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" IMPORT_PREFIX "" OUTPUT_NAME LocaleInfo)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
      RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
      ARCHIVE_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
endfunction()

# localeinfo_add_memory_functions(TARGET): our memcpy, memset and memmove
# (platform/win32/freestanding/memory.cpp) in TARGET, for a Windows program
# or DLL that links no C library (and for their test beside the C
# library's), compiled as the byte loops they are: the compiler must not
# turn them back into calls of themselves, which GCC also does by loop
# distribution where a Windows build links no C library to call.
function(localeinfo_add_memory_functions target)
  set(source ${PROJECT_SOURCE_DIR}/platform/win32/freestanding/memory.cpp)
  target_sources(${target} PRIVATE ${source})
  set(options -fno-builtin)
  if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND options -fno-tree-loop-distribute-patterns)
  endif()
  set_source_files_properties(${source} TARGET_DIRECTORY ${target}
    PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# The image checks of a shipped build, as lists to run with the image:
#   LOCALEINFO_IMAGE_CHECK  the plugin's check up to the image, whose
#                           arguments follow: IMAGE [--symbols FILE]
#                           OBJECT... (tests/dll_image_check or
#                           tests/so_image_check);
#   LOCALEINFO_FLOOR_CHECK  the C library floor check, FILE... following
#                           (ELF only);
#   LOCALEINFO_PLUGIN_OBJECTS  our objects in the plugin;
#   LOCALEINFO_CHECK_IMAGE_CHECK  the check of localeinfo-check, built with
#                           no runtime, whose arguments follow: EXE
#                           [--symbols FILE] (tests/check_image_check;
#                           ARM64 only).
# The target's binutils are named by their common prefix (such as
# /usr/bin/aarch64-linux-gnu-, or /usr/lib/llvm-19/bin/llvm- for LLVM's
# tools), and the ELF machine by its platform row's e_machine.
if(LOCALEINFO_AS_SHIPPED)
  set(LOCALEINFO_PLUGIN_OBJECTS
      $<TARGET_OBJECTS:localeinfo_core> $<TARGET_OBJECTS:localeinfo_platform>)
  if(WIN32 AND NOT LOCALEINFO_CXX_RUNTIME)
    # The ARM64 DLL, with its own entry point and memory functions, read
    # with LLVM's tools (MinGW's binutils read no ARM64 image).
    list(APPEND LOCALEINFO_PLUGIN_OBJECTS
         $<TARGET_OBJECTS:localeinfo_freestanding>)
    set(LOCALEINFO_TOOL_PREFIX ${LOCALEINFO_LLVM_BIN}/llvm-)
    set(LOCALEINFO_IMAGE_CHECK ${PROJECT_SOURCE_DIR}/tests/dll_image_check
        --arm64 ${LOCALEINFO_TOOL_PREFIX})
    set(LOCALEINFO_CHECK_IMAGE_CHECK
        ${PROJECT_SOURCE_DIR}/tests/check_image_check ${LOCALEINFO_TOOL_PREFIX})
  elseif(WIN32)
    string(REGEX REPLACE "g\\+\\+(-posix|-win32)?$" "" LOCALEINFO_TOOL_PREFIX
           "${CMAKE_CXX_COMPILER}")
    set(LOCALEINFO_IMAGE_CHECK
        ${PROJECT_SOURCE_DIR}/tests/dll_image_check ${LOCALEINFO_TOOL_PREFIX})
  else()
    string(REGEX REPLACE "readelf$" "" LOCALEINFO_TOOL_PREFIX
           "${CMAKE_READELF}")
    set(LOCALEINFO_IMAGE_CHECK ${PROJECT_SOURCE_DIR}/tests/so_image_check
        ${LOCALEINFO_TOOL_PREFIX} ${LOCALEINFO_ROW_MACHINE})
    set(LOCALEINFO_FLOOR_CHECK ${PROJECT_SOURCE_DIR}/tests/elf_floor_check
        ${LOCALEINFO_TOOL_PREFIX})
  endif()
endif()

# A list as the words of a shell command, each quoted.
function(localeinfo_shell_words out)
  set(words "")
  foreach(word IN LISTS ARGN)
    string(REPLACE "'" "'\\''" word "${word}")
    string(APPEND words " '${word}'")
  endforeach()
  string(STRIP "${words}" words)
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# What scripts/package.sh takes from a shipped build, written into its tree:
#   package.env   the version, the binutils and the files to ship (the
#                 plugin, then the inspector where the target has one, or
#                 localeinfo-check where the platform's row ships it), as
#                 shell assignments;
#   image-check PLUGIN SYMBOLS [PROGRAM [PROGRAM_SYMBOLS]]
#                 (a bash script) the image checks of the plugin (stripped, SYMBOLS its
#                 separated debug information) and, on ELF, the floor check
#                 of the inspector; where localeinfo-check ships, its
#                 image check.
function(localeinfo_write_package_files)
  if(NOT LOCALEINFO_AS_SHIPPED OR NOT TARGET LocaleInfo)
    return()
  endif()
  set(files $<TARGET_FILE_NAME:LocaleInfo>)
  if(TARGET localeinfo-inspect)
    string(APPEND files " $<TARGET_FILE_NAME:localeinfo-inspect>")
  elseif(" ${LOCALEINFO_ROW_SHIPS} " MATCHES " check ")
    string(APPEND files " $<TARGET_FILE_NAME:localeinfo-check>")
  endif()
  if(WIN32)
    set(elf "")
  else()
    set(elf yes)
  endif()
  localeinfo_shell_words(objcopy "${CMAKE_OBJCOPY}")
  localeinfo_shell_words(readelf "${CMAKE_READELF}")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package.env CONTENT
"# Written by CMake: what scripts/package.sh ships of this build.
version=${LOCALEINFO_VERSION}
objcopy=${objcopy}
readelf=${readelf}
elf=${elf}
files=(${files})
")
  localeinfo_shell_words(check ${LOCALEINFO_IMAGE_CHECK})
  set(floor "")
  if(LOCALEINFO_FLOOR_CHECK)
    localeinfo_shell_words(floor ${LOCALEINFO_FLOOR_CHECK})
    set(floor "[ $# -lt 3 ] || ${floor} \"$3\" >&2\n")
  elseif(LOCALEINFO_CHECK_IMAGE_CHECK AND " ${LOCALEINFO_ROW_SHIPS} " MATCHES " check ")
    localeinfo_shell_words(floor ${LOCALEINFO_CHECK_IMAGE_CHECK})
    set(floor "[ $# -lt 4 ] || ${floor} \"$3\" --symbols \"$4\" || exit 1\n")
  endif()
  # (Run with bash: CMake 3.25 aborts on FILE_PERMISSIONS with CONTENT.)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/image-check CONTENT
"#!/usr/bin/env bash
# Written by CMake: the image checks of this build's plugin.
# image-check PLUGIN SYMBOLS [PROGRAM [PROGRAM_SYMBOLS]]
set -u
objects=($<JOIN:${LOCALEINFO_PLUGIN_OBJECTS}, >)
${check} \"$1\" --symbols \"$2\" \"\${objects[@]}\" || exit 1
${floor}")
endfunction()
