# 64-bit ARM Linux (arm64) with Debian's cross compiler; executables run
# under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LOCALEINFO_LINUX_TRIPLE aarch64-linux-gnu)
set(LOCALEINFO_QEMU qemu-aarch64)
set(LOCALEINFO_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
