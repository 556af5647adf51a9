# Sourced by the project's commands: makes sure this Debian 12 machine has
# what a command needs, installing it with apt-get when run as root and
# otherwise printing the exact command to run.

# What a command needs comes in groups; each command names its own:
#   build     cmake, ninja, g++, binutils, git, python3, Debian's keyring
#   tests     googletest, tzdata, locales-all, locales
#   windows   MinGW-w64 for i686 and x86-64
#   windows-arm64  LLVM 19's clang, lld and tools (the ARM64 DLL's
#             compiler, linker, resource compiler, import-library maker and
#             readers), with MinGW-w64's headers
#   wine      Wine, with wine64 and wine32 (after adding i386), and tmux
#   arm       the aarch64 and arm-linux-gnueabihf cross compilers
#   arm-run   qemu-user and, after adding arm64 and armhf, their libc6 and
#             libstdc++6
#   x86       the i686-linux-gnu cross compiler
#   x86-run   after adding i386, its libc6 and libstdc++6 (the machine's
#             kernel runs i386 programs itself)
#   analysis  clang-tidy, cppcheck, clang-format, clang and its libFuzzer;
#             gdb and unzip (the analysis of the Windows builds' units also
#             needs the windows and windows-arm64 groups' compilers)
#   bench     Google Benchmark
#   old-libc:ARCH  Debian 11's C library for amd64, arm64, armhf or i386
#             (tools/old-libc-root, unpacked in the user's cache)
#   wine-arm64  qemu-user and, after adding arm64, its libc6; then Wine for
#             ARM64 (tools/wine-arm64-root, unpacked in the user's cache)

# Debian packages of GROUP still missing, one word each.
localeinfo_missing_packages() {
  case "$1" in
    build)
      command -v cmake >/dev/null || echo cmake
      command -v ninja >/dev/null || echo ninja-build
      command -v g++ >/dev/null || echo g++
      command -v objdump >/dev/null || echo binutils
      command -v git >/dev/null || echo git
      # The release bundle's zip writer, and the tests' scripts.
      command -v python3 >/dev/null || echo python3
      # Checks the packages of Debian 11's C library (tools/old-libc-root).
      [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] ||
        echo debian-archive-keyring
      ;;
    tests)
      [ -f /usr/src/googletest/CMakeLists.txt ] || echo googletest
      # Time zones for the tests' TZ settings, the C library's and Wine's.
      [ -f /usr/share/zoneinfo/Australia/Lord_Howe ] || echo tzdata
      # The tests run in many installed locales (German, French, Japanese,
      # Russian, Arabic, ...).
      locale -a 2>/dev/null | grep -qx 'de_DE.utf8' || echo locales-all
      # localedef's character maps, for the locale a test makes of its own.
      [ -f /usr/share/i18n/charmaps/UTF-8.gz ] || echo locales
      ;;
    windows)
      command -v i686-w64-mingw32-g++-posix >/dev/null ||
        echo g++-mingw-w64-i686
      command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
        echo g++-mingw-w64-x86-64
      ;;
    windows-arm64)
      [ -x /usr/lib/llvm-19/bin/clang ] || echo clang-19
      [ -x /usr/lib/llvm-19/bin/ld.lld ] || echo lld-19
      [ -x /usr/lib/llvm-19/bin/llvm-dlltool ] || echo llvm-19
      [ -f /usr/share/mingw-w64/include/windows.h ] || echo mingw-w64-common
      ;;
    wine)
      command -v wine >/dev/null || echo wine
      dpkg -s wine64 >/dev/null 2>&1 || echo wine64
      dpkg -s wine32:i386 >/dev/null 2>&1 || echo wine32:i386
      # The terminal the Windows inspector's console output is read from
      # (tests/inspect_console).
      command -v tmux >/dev/null || echo tmux
      ;;
    analysis)
      # The bundle's debugging commands, as its README gives them
      # (tests/bundle_debugging).
      command -v gdb >/dev/null || echo gdb
      command -v unzip >/dev/null || echo unzip
      command -v clang-tidy >/dev/null || echo clang-tidy
      command -v cppcheck >/dev/null || echo cppcheck
      command -v clang-format >/dev/null || echo clang-format
      command -v clang++ >/dev/null || echo clang
      [ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a \
        2>/dev/null)" ] || echo libclang-rt-14-dev
      ;;
    arm)
      command -v aarch64-linux-gnu-g++ >/dev/null || echo g++-aarch64-linux-gnu
      command -v arm-linux-gnueabihf-g++ >/dev/null ||
        echo g++-arm-linux-gnueabihf
      ;;
    arm-run)
      # qemu-user runs what the cross compilers build, on each
      # architecture's own runtime (through multiarch).
      command -v qemu-aarch64 >/dev/null && command -v qemu-arm >/dev/null ||
        echo qemu-user
      local arch
      for arch in arm64 armhf; do
        dpkg -s libc6:$arch >/dev/null 2>&1 || echo libc6:$arch
        dpkg -s libstdc++6:$arch >/dev/null 2>&1 || echo libstdc++6:$arch
      done
      ;;
    x86)
      command -v i686-linux-gnu-g++ >/dev/null || echo g++-i686-linux-gnu
      ;;
    x86-run)
      dpkg -s libc6:i386 >/dev/null 2>&1 || echo libc6:i386
      dpkg -s libstdc++6:i386 >/dev/null 2>&1 || echo libstdc++6:i386
      ;;
    bench)
      [ -f /usr/include/benchmark/benchmark.h ] || echo libbenchmark-dev
      ;;
    wine-arm64)
      # Wine for ARM64 runs under qemu-aarch64 on the machine's own arm64 C
      # library (through multiarch); Wine itself is never installed (its
      # wine64 would replace the amd64 one), but unpacked from packages
      # checked against Debian's keyring.
      command -v qemu-aarch64 >/dev/null || echo qemu-user
      dpkg -s libc6:arm64 >/dev/null 2>&1 || echo libc6:arm64
      [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] ||
        echo debian-archive-keyring
      ;;
  esac
}

# Makes sure the machine has every GROUP named (see above): installs the
# missing packages, then makes Debian 11's roots and Wine for ARM64's.
localeinfo_setup() {
  local group packages=() roots=() wine_arm64=
  for group in "$@"; do
    case "$group" in
      old-libc:*) roots+=("${group#old-libc:}") ;;
      wine-arm64) packages+=("$group"); wine_arm64=1 ;;
      *) packages+=("$group") ;;
    esac
  done
  localeinfo_install_packages "${packages[@]}" || return 1
  local arch
  for arch in "${roots[@]}"; do
    tools/old-libc-root "$arch" >/dev/null || return 1
  done
  [ -z "$wine_arm64" ] || tools/wine-arm64-root >/dev/null || return 1
}

localeinfo_install_packages() {
  local missing group
  missing=$(for group in "$@"; do localeinfo_missing_packages "$group"; done |
            tr '\n' ' ')
  [ -n "${missing// /}" ] || return 0
  local steps=() arch
  for arch in i386 arm64 armhf; do
    case " $missing " in
      *:$arch\ *) dpkg --print-foreign-architectures | grep -qx $arch ||
                     steps+=("dpkg --add-architecture $arch") ;;
    esac
  done
  steps+=("apt-get update")
  steps+=("DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing")
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing: $missing" >&2
    echo "Install them as root with:" >&2
    local step
    for step in "${steps[@]}"; do echo "  sudo sh -c '$step'" >&2; done
    return 1
  fi
  echo "Installing: $missing" >&2
  local step
  for step in "${steps[@]}"; do
    sh -c "$step" >&2 || { echo "failed: $step" >&2; return 1; }
  done
}
