# 64-bit ARM Linux (arm64) with Debian's cross compiler.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LOCALEINFO_LINUX_TRIPLE aarch64-linux-gnu)
set(LOCALEINFO_PLATFORM linux-arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
