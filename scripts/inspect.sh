#!/usr/bin/env bash
# Builds the plugin and shows, through localeinfo-inspect, what a host sees
# of it: by default the 32-bit Windows DLL under Wine.
#   scripts/inspect.sh [--native | --win64] [--json]
# --native shows LocaleInfo.so on this machine, --win64 the 64-bit DLL under
# Wine; --json (and any other argument) goes to localeinfo-inspect.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=win32
if [ "${1:-}" = --native ] || [ "${1:-}" = --win64 ]; then
  preset=${1#--}
  shift
fi
. scripts/setup.sh
localeinfo_setup
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target localeinfo-inspect >&2
if [ "$preset" = native ]; then
  exec build/native/bin/localeinfo-inspect "$@"
fi
prefix=$PWD/build/$preset/wine-prefix
tools/wine-prefix up "$prefix"
trap 'tools/wine-prefix down "$prefix"' EXIT
tools/wine-run "$prefix" "build/$preset/bin/localeinfo-inspect.exe" "$@"
