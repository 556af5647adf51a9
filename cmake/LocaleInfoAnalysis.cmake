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
