#!/usr/bin/env bash
# Builds the plugin and shows, through localeinfo-inspect, what a host sees
# of it: by default the 32-bit Windows DLL under Wine.
#   scripts/inspect.sh [--win32 | --native | --win64 | --arm64 | --armhf |
#                       --x86] [--json]
# Each option names a platform of platforms.txt (its inspect column):
# --native shows LocaleInfo.so on this machine, --win64 the 64-bit DLL under
# Wine, --arm64 and --armhf the ARM Linux builds under qemu-user, --x86 the
# 32-bit x86 Linux build (run here as it is); --json (and any other
# argument) goes to localeinfo-inspect.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/platforms.sh
option=--win32
case "${1:-}" in
  --*) [ -n "$(localeinfo_platforms inspect="$1" folder)" ] && { option=$1; shift; } ;;
esac
IFS='|' read -r preset format kind < <(localeinfo_platforms \
  inspect="$option" test format runner)
. scripts/setup.sh
# shellcheck disable=SC2046  # the row's groups, one word each
localeinfo_setup build tests $(localeinfo_platform_groups inspect="$option" \
  build run) || exit 1
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target localeinfo-inspect >&2
inspector=build/$preset/bin/localeinfo-inspect
[ "$format" = pe ] && inspector+=.exe
prefix=$PWD/build/$preset/wine-prefix
localeinfo_runner "$kind" "$prefix"
if [[ $kind == wine* ]]; then
  localeinfo_wine_prefix "$kind" up "$prefix"
  trap 'localeinfo_wine_prefix "$kind" down "$prefix"' EXIT
  "${runner[@]}" "$inspector" "$@"
else
  exec "${runner[@]}" "$inspector" "$@"
fi
