# Sourced by the project's commands: makes sure this Debian 12 machine has
# what building and testing need, installing it with apt-get when run as
# root and otherwise printing the exact command to run.

# Debian packages still missing, one word each.
localeinfo_missing_packages() {
  command -v cmake >/dev/null || echo cmake
  command -v ninja >/dev/null || echo ninja-build
  command -v g++ >/dev/null || echo g++
  command -v objdump >/dev/null || echo binutils
  [ -f /usr/src/googletest/CMakeLists.txt ] || echo googletest
  command -v i686-w64-mingw32-g++-posix >/dev/null || echo g++-mingw-w64-i686
  command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    echo g++-mingw-w64-x86-64
  command -v wine >/dev/null || echo wine
  dpkg -s wine64 >/dev/null 2>&1 || echo wine64
  dpkg -s wine32:i386 >/dev/null 2>&1 || echo wine32:i386
  # Static analysis, formatting, and clang's libFuzzer for the fuzz target.
  command -v clang-tidy >/dev/null || echo clang-tidy
  command -v cppcheck >/dev/null || echo cppcheck
  command -v clang-format >/dev/null || echo clang-format
  command -v clang++ >/dev/null || echo clang
  [ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a \
    2>/dev/null)" ] || echo libclang-rt-14-dev
  # The ARM builds: Debian's cross compilers, qemu-user to run what they
  # build, and each architecture's own C and C++ runtime (through
  # multiarch) for the programs to run on.
  command -v aarch64-linux-gnu-g++ >/dev/null || echo g++-aarch64-linux-gnu
  command -v arm-linux-gnueabihf-g++ >/dev/null ||
    echo g++-arm-linux-gnueabihf
  command -v qemu-aarch64 >/dev/null && command -v qemu-arm >/dev/null ||
    echo qemu-user
  local arch
  for arch in arm64 armhf; do
    dpkg -s libc6:$arch >/dev/null 2>&1 || echo libc6:$arch
    dpkg -s libstdc++6:$arch >/dev/null 2>&1 || echo libstdc++6:$arch
  done
  command -v git >/dev/null || echo git
  # The release bundle's zip writer.
  command -v python3 >/dev/null || echo python3
  [ -f /usr/include/benchmark/benchmark.h ] || echo libbenchmark-dev
  # Time zones for the tests' TZ settings, the C library's and Wine's.
  [ -f /usr/share/zoneinfo/Australia/Lord_Howe ] || echo tzdata
  # The tests run in many installed locales (German, French, Japanese,
  # Russian, Arabic, ...).
  locale -a 2>/dev/null | grep -qx 'de_DE.utf8' || echo locales-all
  # localedef's character maps, for the locale a test makes of its own.
  [ -f /usr/share/i18n/charmaps/UTF-8.gz ] || echo locales
}

localeinfo_setup() {
  local missing
  missing=$(localeinfo_missing_packages | tr '\n' ' ')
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
