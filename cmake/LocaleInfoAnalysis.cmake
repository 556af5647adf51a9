# localeinfo_add_static_analysis(): when LOCALEINFO_STATIC_ANALYSIS is on,
# clang-tidy and cppcheck over every unit of ours the build compiles, each
# target's with its group's checks, as tests labelled static; natively,
# also every source's format. Called at the end of the top directory, so
# that a build with no tests of its own (a benchmark build) or no C++
# runtime (ARM64 Windows) is read too. A Windows build's units are read as
# clang reads them for its target (tools/static-analysis).
function(localeinfo_add_static_analysis)
  if(NOT LOCALEINFO_STATIC_ANALYSIS)
    return()
  endif()
  set(analysis ${PROJECT_SOURCE_DIR}/tools/static-analysis)
  add_test(NAME static_clang_tidy COMMAND ${analysis} clang-tidy
           ${CMAKE_BINARY_DIR})
  add_test(NAME static_cppcheck COMMAND ${analysis} cppcheck ${CMAKE_BINARY_DIR})
  set_tests_properties(static_clang_tidy static_cppcheck
                       PROPERTIES LABELS static)
  # The sources' format is the same on every build: one run reads it. So
  # is the check that every unit the Windows builds compile is read by
  # some run (each Windows preset's build configured, not built); and the
  # analysis's own check, that it fails over copies of the tree with a
  # unit left unread or a fault planted in a Windows unit.
  if(NOT WIN32)
    add_test(NAME static_format COMMAND ${analysis} format)
    add_test(NAME static_windows_units COMMAND ${analysis} windows-units
             ${CMAKE_BINARY_DIR})
    add_test(NAME static_analysis_refuses COMMAND
             ${PROJECT_SOURCE_DIR}/tests/static_analysis_refuses
             ${CMAKE_BINARY_DIR})
    set_tests_properties(static_windows_units static_analysis_refuses
                         PROPERTIES ENVIRONMENT "CMAKE=${CMAKE_COMMAND}")
    set_tests_properties(static_format static_windows_units
                         static_analysis_refuses PROPERTIES LABELS static)
  endif()
  localeinfo_write_analysis_targets(${CMAKE_BINARY_DIR}/analysis-targets)
endfunction()

# What tools/static-analysis reads of a build: its targets, each in the
# group whose checks it is held to, with the object files of its units (by
# which the script finds each unit's command in compile_commands.json).
#
# localeinfo_write_analysis_targets(FILE) writes FILE once every target of
# the tree is defined (at the end of the top directory), a line
#   GROUP TARGET OBJECT...
# for each target of ours that compiles a source. GROUP is
#   library  a target built under the library's rules (linking
#            localeinfo_library_flags): the plugin's code, and its memory
#            functions where a test builds them;
#   tools    a target of tools/: the host kit, the check, the console and
#            the inspector;
#   tests    any other: the tests, their support, the fake platform, the
#            odd plugins and the benchmarks.
# Targets of directories outside the tree (GoogleTest's) are not ours and
# are left out.
function(localeinfo_write_analysis_targets file)
  # (A deferred call's arguments are expanded when it runs: FILE is
  # written into it now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY
    [[${PROJECT_SOURCE_DIR}]]
    CALL localeinfo_write_analysis_targets_now [[${file}]])")
endfunction()

function(localeinfo_write_analysis_targets_now file)
  set(lines "")
  set(tools ${PROJECT_SOURCE_DIR}/tools)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory}
                 PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdirectory} NORMALIZE ours)
      if(ours)
        list(APPEND directories ${subdirectory})
      endif()
    endforeach()
    cmake_path(IS_PREFIX tools ${directory} NORMALIZE in_tools)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(sources ${target} SOURCES)
      if(NOT type MATCHES "^(EXECUTABLE|(STATIC|SHARED|MODULE|OBJECT)_LIBRARY)$"
         OR NOT sources)
        continue()
      endif()
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(localeinfo_library_flags IN_LIST libraries)
        set(group library)
      elseif(in_tools)
        set(group tools)
      else()
        set(group tests)
      endif()
      string(APPEND lines
             "${group} ${target} $<JOIN:$<TARGET_OBJECTS:${target}>, >\n")
    endforeach()
  endwhile()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()
