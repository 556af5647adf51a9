#!/usr/bin/env bash
# Builds the Windows DLL and shows, through localeinfo-inspect under Wine,
# what a host sees of it. Extra arguments go to localeinfo-inspect.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
localeinfo_setup
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target localeinfo-inspect >&2
prefix=$PWD/build/win32/wine-prefix
tools/wine-prefix up "$prefix"
trap 'tools/wine-prefix down "$prefix"' EXIT
tools/wine-run "$prefix" build/win32/bin/localeinfo-inspect.exe "$@"
