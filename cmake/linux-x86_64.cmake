# x86-64 Linux with the machine's own compiler, against Debian 11's C
# library (see linux-old-libc.cmake). Not a cross build: what it builds
# runs here as it is.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(LOCALEINFO_LINUX_TRIPLE x86_64-linux-gnu)
set(LOCALEINFO_PLATFORM linux-x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/linux-old-libc.cmake)
