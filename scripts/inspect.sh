#!/usr/bin/env bash
# Builds the plugin and shows, through localeinfo-inspect, what a host sees
# of it: by default the 32-bit Windows DLL under Wine.
#   scripts/inspect.sh [--native | --win64 | --arm64 | --armhf] [--json]
# --native shows LocaleInfo.so on this machine, --win64 the 64-bit DLL under
# Wine, --arm64 and --armhf the ARM Linux builds under qemu-user; --json (and
# any other argument) goes to localeinfo-inspect.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=win32
case "${1:-}" in
  --native | --win64) preset=${1#--}; shift ;;
  --arm64 | --armhf) preset=linux-${1#--}; shift ;;
esac
. scripts/setup.sh
case "$preset" in
  native) localeinfo_setup build tests old-libc:amd64 ;;
  linux-arm64) localeinfo_setup build tests arm arm-run old-libc:arm64 ;;
  linux-armhf) localeinfo_setup build tests arm arm-run old-libc:armhf ;;
  *) localeinfo_setup build tests windows wine ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target localeinfo-inspect >&2
case "$preset" in
  native) exec build/native/bin/localeinfo-inspect "$@" ;;
  linux-arm64) exec qemu-aarch64 build/$preset/bin/localeinfo-inspect "$@" ;;
  linux-armhf) exec qemu-arm build/$preset/bin/localeinfo-inspect "$@" ;;
esac
prefix=$PWD/build/$preset/wine-prefix
tools/wine-prefix up "$prefix"
trap 'tools/wine-prefix down "$prefix"' EXIT
tools/wine-run "$prefix" "build/$preset/bin/localeinfo-inspect.exe" "$@"
