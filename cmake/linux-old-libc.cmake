# Shared by the Linux toolchain files: today's compiler for
# LOCALEINFO_LINUX_TRIPLE, building against Debian 11's C library (glibc
# 2.31) and its GCC 10 C++ runtime, unpacked as a root by
# tools/old-libc-root. What such a build links needs no symbol version
# newer than that C library's, so the plugin and the tools load on every
# distribution from glibc 2.17 on that has the symbols they use; the
# C++ runtime's archives, linked statically where a file must not need
# libstdc++, are that release's too, and reference nothing newer either.
#
# Nothing of the compiler's own system headers or libraries but its
# built-in headers and start-up objects is used: the include path names the
# root's C and C++ headers alone, and the root's libraries and C start-up
# files come first on the link path.
#
# LOCALEINFO_ARCH (the platform row's) names the architecture as Debian
# does; LOCALEINFO_CXX_FLAGS, if set, are the target's own C++ flags. The root
# lives outside the tree (see tools/old-libc-root), made at the first
# configure that needs it and shared by every build and clone; its path is
# mapped to / in debug information, so the built files name
# /usr/include/... as on the system itself. LOCALEINFO_OLD_LIBC is its
# path, for the tests that run on it.
execute_process(
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/old-libc-root
          ${LOCALEINFO_ARCH}
  OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "could not make Debian 11's root for ${LOCALEINFO_ARCH}")
endif()
set(LOCALEINFO_OLD_LIBC ${root})
# The compiler's triple names the root's GCC folder; Debian's multiarch
# folder, where the C library's headers and libraries are, is the one that
# holds libc.so.6 (i386-linux-gnu for i686-linux-gnu, elsewhere the same).
set(triple ${LOCALEINFO_LINUX_TRIPLE})
file(GLOB libc RELATIVE ${root}/lib ${root}/lib/*/libc.so.6)
if(NOT libc)
  message(FATAL_ERROR "no C library in ${root}/lib")
endif()
get_filename_component(multiarch ${libc} DIRECTORY)

set(CMAKE_SYSROOT ${root})
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE builtin OUTPUT_STRIP_TRAILING_WHITESPACE)
set(c_includes "-isystem ${builtin} -isystem ${root}/usr/include/${multiarch} -isystem ${root}/usr/include")
set(cxx_includes "-isystem ${root}/usr/include/c++/10 -isystem ${root}/usr/include/${multiarch}/c++/10 -isystem ${root}/usr/include/c++/10/backward")
set(map "-ffile-prefix-map=${root}/=/")
set(CMAKE_C_FLAGS_INIT "-nostdinc ${c_includes} ${map}")
set(CMAKE_CXX_FLAGS_INIT
    "${LOCALEINFO_CXX_FLAGS} -nostdinc ${cxx_includes} ${c_includes} ${map}")
set(link "-B${root}/usr/lib/${multiarch}/ -L${root}/usr/lib/gcc/${triple}/10 -L${root}/usr/lib/${multiarch} -L${root}/lib/${multiarch} ${map}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "${link}")
endforeach()
unset(root)
unset(triple)
unset(libc)
unset(multiarch)
