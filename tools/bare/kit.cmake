# The host kit for programs built with no C or C++ runtime (kit.h), for a
# 64-bit Windows build: the test programs of tests/bare and the shipped
# localeinfo-check. Included once, from the top CMakeLists.txt.
#
#   bare_kit      the kit, freestanding, with the program's entry point
#   bare_imports  what such a program imports from KERNEL32 and ADVAPI32
if(NOT WIN32 OR NOT TARGET LocaleInfo OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  # Its 64-bit arithmetic would need libgcc's helpers on 32-bit x86.
  return()
endif()

set(bare_kit_dir ${CMAKE_CURRENT_LIST_DIR})

# What the programs import, and no more: MinGW-w64's import libraries where
# the target has its runtime, else those made from the .def files here.
if(LOCALEINFO_CXX_RUNTIME)
  set(bare_imports kernel32 advapi32)
else()
  localeinfo_import_library(bare_kernel32 ${bare_kit_dir}/kernel32.def)
  localeinfo_import_library(bare_advapi32 ${bare_kit_dir}/advapi32.def)
  set(bare_imports bare_kernel32 bare_advapi32)
endif()

# Freestanding: no exceptions, no run-time type information, no stack
# probes (__chkstk is the C runtime's), the kit's own entry point, and the
# plugin's own memory functions (no C library is linked). With unwind
# tables all the same (which -ffreestanding drops on ARM64): Windows walks
# them to dispatch a fault, and without them one in the plugin never
# reaches the unhandled-exception filter that tells of it.
add_library(bare_kit OBJECT ${bare_kit_dir}/kit.cpp
            ${PROJECT_SOURCE_DIR}/tools/hostkit/win32_truth.cpp)
localeinfo_add_memory_functions(bare_kit)
target_compile_options(bare_kit PUBLIC -ffreestanding -fno-exceptions
                       -fno-rtti -mno-stack-arg-probe -funwind-tables)
target_link_libraries(bare_kit PUBLIC localeinfo_warnings)
target_link_options(bare_kit INTERFACE -nostdlib -Wl,-e,Start
                    -Wl,--subsystem,console)
