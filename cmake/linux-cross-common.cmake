# Shared by the Linux cross toolchain files (ARM, 32-bit x86): Debian's
# cross compilers for LOCALEINFO_LINUX_TRIPLE, built against Debian 11's C
# library (see linux-old-libc.cmake); test executables run under the row's
# runner (qemu-user), or as they are where it has none (i386 on this
# x86-64 machine).
#
# They run on the target's own Debian runtime (libc6 and libstdc++6 of that
# architecture, installed beside the machine's through multiarch), not on
# the cross root: only the runtime package has the C library's iconv
# modules, which the layer needs for locales in codesets other than UTF-8,
# and they must match the loader and C library that load them. Like any
# program there, they read the machine's locale archive and zone files.
set(CMAKE_SYSTEM_NAME Linux)
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
set(CMAKE_C_COMPILER ${LOCALEINFO_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LOCALEINFO_LINUX_TRIPLE}-g++)
include(${CMAKE_CURRENT_LIST_DIR}/linux-old-libc.cmake)
set(CMAKE_FIND_ROOT_PATH ${LOCALEINFO_OLD_LIBC})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
