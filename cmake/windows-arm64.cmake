# 64-bit ARM Windows (ARM64) with Debian's LLVM 19: clang and lld for
# aarch64-w64-windows-gnu, with MinGW-w64's own headers (the x86-64 ones,
# which handle __aarch64__). Debian has no ARM64 MinGW-w64 runtime, and the
# plugin needs none: the target has no C or C++ runtime at all
# (LOCALEINFO_CXX_RUNTIME OFF), and the plugin brings its own entry point,
# memory functions and import libraries (platform/win32/freestanding).
#
# Every tool is LLVM 19's, from its own folder: lld 19 writes the export
# table as MinGW's linker does (ordinal base 1, no empty slot), and clang
# finds that folder's ld.lld, llvm-windres that folder's clang.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LOCALEINFO_PLATFORM windows-arm64)
set(LOCALEINFO_CXX_RUNTIME OFF)

set(LOCALEINFO_LLVM_BIN /usr/lib/llvm-19/bin)
set(triple aarch64-w64-windows-gnu)
set(CMAKE_C_COMPILER ${LOCALEINFO_LLVM_BIN}/clang)
set(CMAKE_CXX_COMPILER ${LOCALEINFO_LLVM_BIN}/clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${LOCALEINFO_LLVM_BIN}/llvm-windres)
foreach(tool ar ranlib nm objcopy objdump readelf strip dlltool)
  string(TOUPPER ${tool} name)
  set(CMAKE_${name} ${LOCALEINFO_LLVM_BIN}/llvm-${tool})
endforeach()

# MinGW-w64's headers after clang's own (with -isystem, MinGW's stddef.h
# would shadow clang's). No stack probes: __chkstk is the runtime's.
set(headers "-nostdlibinc -idirafter /usr/share/mingw-w64/include")
set(CMAKE_C_FLAGS_INIT "${headers} -mno-stack-arg-probe")
set(CMAKE_CXX_FLAGS_INIT "${headers} -mno-stack-arg-probe")
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32 -I/usr/share/mingw-w64/include")
# Nothing linked but what the command line names: no runtime, and none of
# the Windows import libraries CMake links by default.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib")
endforeach()
foreach(language C CXX)
  set(CMAKE_${language}_STANDARD_LIBRARIES "" CACHE STRING
      "Libraries linked by default with all ${language} applications.")
endforeach()
# With no runtime, the compiler checks' test program cannot be linked.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
unset(headers)
unset(triple)
