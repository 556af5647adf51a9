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
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  # Their 64-bit arithmetic would need libgcc's helpers on 32-bit x86.
  message(FATAL_ERROR "tests/bare builds for 64-bit Windows only")
endif()

set(bare ${CMAKE_CURRENT_LIST_DIR})

# What the programs import, and no more: MinGW-w64's import libraries where
# the target has its runtime, else those made from the .def files here.
if(LOCALEINFO_CXX_RUNTIME)
  set(bare_imports kernel32 advapi32)
else()
  localeinfo_import_library(bare_kernel32 ${bare}/kernel32.def)
  localeinfo_import_library(bare_advapi32 ${bare}/advapi32.def)
  set(bare_imports bare_kernel32 bare_advapi32)
endif()

# Freestanding: no exceptions, no run-time type information, no stack
# probes (__chkstk is the C runtime's), the kit's own entry point, and the
# plugin's own memory functions (no C library is linked).
add_library(bare_kit OBJECT ${bare}/kit.cpp
            ${PROJECT_SOURCE_DIR}/tools/hostkit/win32_truth.cpp)
localeinfo_add_memory_functions(bare_kit)
target_compile_options(bare_kit PUBLIC -ffreestanding -fno-exceptions
                       -fno-rtti -mno-stack-arg-probe)
target_link_libraries(bare_kit PUBLIC localeinfo_warnings)
target_link_options(bare_kit INTERFACE -nostdlib -Wl,-e,Start
                    -Wl,--subsystem,console)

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
