# 32-bit ARM Linux, hard-float (armhf: ARMv7, the AAPCS VFP variant) with
# Debian's cross compiler.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(LOCALEINFO_LINUX_TRIPLE arm-linux-gnueabihf)
set(LOCALEINFO_PLATFORM linux-armhf)
# GCC notes that an ABI detail changed in GCC 7.1; nothing here mixes with
# code built before it.
set(LOCALEINFO_CXX_FLAGS -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
