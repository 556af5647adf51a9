# 32-bit x86 Linux (i386: i686 code, the System V i386 ABI) with Debian's
# cross compiler. Its programs run here as they are: the machine's kernel
# runs i386 programs, on the machine's own i386 runtime (through
# multiarch).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LOCALEINFO_LINUX_TRIPLE i686-linux-gnu)
set(LOCALEINFO_PLATFORM linux-x86)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
