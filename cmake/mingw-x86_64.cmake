# 64-bit x86 Windows with Debian's MinGW-w64 (the -posix variants). Executables
# run under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LOCALEINFO_MINGW_TRIPLE x86_64-w64-mingw32)
set(LOCALEINFO_PLATFORM windows-x64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
