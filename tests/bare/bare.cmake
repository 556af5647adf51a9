# The test programs built with no C or C++ runtime: the end-to-end test, the
# argument sweep and the 16-thread test of the built plugin, for a 64-bit
# Windows build. A build with no C++ runtime to link (ARM64 Windows) has
# these as its tests; the x64 build builds and runs them too, against its
# own DLL. Included from tests/CMakeLists.txt, after e2e/runs.cmake.
#
#   bare_e2e [PLUGIN]      the end-to-end test, in each run of e2e/runs.cmake
#   bare_sweep [PLUGIN]    the argument sweep
#   bare_threads [PLUGIN]  the 16-thread test
#   bare_answers           Windows' own answers to the example host's calls
#                          (examples/CMakeLists.txt runs it)
#
# PLUGIN defaults to LOCALEINFO_PLUGIN's (a Windows path), else to
# LocaleInfo.dll beside the program. Each prints a line
# for every failed check and a closing "NAME: N passed, M failed", and
# exits with 0 only when every check passed.
if(NOT WIN32 OR NOT TARGET LocaleInfo)
  return()
endif()
if(NOT TARGET bare_kit)
  message(FATAL_ERROR "tests/bare builds for 64-bit Windows only")
endif()

set(bare ${CMAKE_CURRENT_LIST_DIR})

# On the host kit of tools/bare/kit.cmake.
foreach(program e2e sweep threads answers)
  add_executable(bare_${program} ${bare}/${program}.cpp)
  target_link_libraries(bare_${program} PRIVATE bare_kit ${bare_imports})
  add_dependencies(bare_${program} LocaleInfo)
endforeach()

# Under the build's emulator, as every test program of a cross build.
set(bare_tests "")
foreach(name IN LISTS e2e_names)
  localeinfo_e2e_environment(${name} environment)
  add_test(NAME bare_e2e_${name} COMMAND bare_e2e)
  set_tests_properties(bare_e2e_${name} PROPERTIES ENVIRONMENT
                       "${environment}")
  list(APPEND bare_tests bare_e2e_${name})
endforeach()
# In a double-byte code page, where text takes more bytes than characters.
add_test(NAME bare_sweep COMMAND bare_sweep)
set_tests_properties(bare_sweep PROPERTIES ENVIRONMENT "LC_ALL=ja_JP.UTF-8")
add_test(NAME bare_threads COMMAND bare_threads)
set_tests_properties(bare_threads PROPERTIES
                     ENVIRONMENT "LC_ALL=de_DE.UTF-8;TZ=Europe/Berlin"
                     RUN_SERIAL ON)
list(APPEND bare_tests bare_sweep bare_threads)
# After the run's one Wine prefix is up.
if(LOCALEINFO_WINEPREFIX)
  set_tests_properties(${bare_tests} PROPERTIES FIXTURES_REQUIRED wine)
endif()

# localeinfo-check, built with the same kit, facing the sound plugin, the
# odd plugins and damaged copies (tests/check_odd_files).
if(TARGET localeinfo-check)
  add_test(NAME check_odd_files COMMAND
    ${PROJECT_SOURCE_DIR}/tests/check_odd_files ${LOCALEINFO_ROW_FOLDER}
    $<TARGET_FILE:localeinfo-check> $<TARGET_FILE:LocaleInfo>
    ${CMAKE_BINARY_DIR}/odd -- ${CMAKE_CROSSCOMPILING_EMULATOR})
  if(LOCALEINFO_WINEPREFIX)
    set_tests_properties(check_odd_files PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endif()
