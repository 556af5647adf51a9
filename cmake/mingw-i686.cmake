# 32-bit x86 Windows with Debian's MinGW-w64 (the -posix variants, so that
# std::thread works in tests). Executables run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LOCALEINFO_MINGW_TRIPLE i686-w64-mingw32)
set(LOCALEINFO_PLATFORM windows-x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
