# The rules every library source (what goes into the plugin) is built
# under, and how the plugin is optimized. Included once, from the top of
# the tree, after cmake/LocaleInfoTargets.cmake.

# Sources include each other from the top of the tree; generated headers
# such as "generated/version.h" come from the build tree.
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in
               generated/version.h @ONLY)
localeinfo_write_platform_header(${PROJECT_BINARY_DIR}/generated/platforms.h)

# localeinfo_library_flags: the library's flags, for its targets to link
# privately: stricter warnings, no exceptions, no run-time type
# information, and nothing exported but what a source marks.
add_library(localeinfo_library_flags INTERFACE)
target_link_libraries(localeinfo_library_flags INTERFACE localeinfo_warnings)
target_compile_options(localeinfo_library_flags INTERFACE
  -Wpedantic -Wshadow -Wconversion
  -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  # Atomics as the instructions themselves: GCC's default calls libgcc's
  # helpers instead, whose linked-in constructor would probe the processor
  # at load.
  target_compile_options(localeinfo_library_flags INTERFACE
                         -mno-outline-atomics)
endif()
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND
   CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  # Records of up to 256 bytes zeroed by plain stores: GCC's default, a
  # string instruction (rep stos), costs as much as the rest of a kept zone
  # answer, whose record of 172 bytes each zone method zeroes. (Clang
  # zeroes them with stores already; Windows keeps its code as it is.)
  target_compile_options(localeinfo_library_flags INTERFACE
    -mmemset-strategy=unrolled_loop:256:noalign,libcall:-1:noalign)
endif()

# localeinfo_optimize_across_files(PLUGIN OBJECTS LIBRARY...): PLUGIN
# optimized across its files and those of its OBJECT libraries, so that the
# string-builder slot and the platform's forwarding calls cost nothing at
# the call site. Fat objects keep real code in each object file for the
# image checks; where the compiler writes none (clang for COFF targets),
# each file is optimized on its own. Only as shipped (not sanitized).
function(localeinfo_optimize_across_files plugin)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OBJECTS")
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag("-flto;-ffat-lto-objects" LOCALEINFO_FAT_LTO_OBJECTS)
  if(LOCALEINFO_AS_SHIPPED AND LOCALEINFO_FAT_LTO_OBJECTS)
    set_property(TARGET ${plugin} ${ARG_OBJECTS}
                 PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
    foreach(objects IN LISTS ARG_OBJECTS)
      target_compile_options(${objects} PRIVATE -ffat-lto-objects)
    endforeach()
  endif()
endfunction()
