#!/usr/bin/env bash
# Builds the optimized plugin and its benchmarks, natively and for 32-bit
# Windows, and runs both: each method against the platform query it makes,
# and throughput on 1, 2, 4 and 8 threads. Set LC_ALL and TZ to choose the
# locale and zone measured (default: de_DE.UTF-8, Europe/Berlin).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
localeinfo_setup build tests bench windows wine
export LC_ALL=${LC_ALL:-de_DE.UTF-8} TZ=${TZ:-Europe/Berlin}
for preset in bench bench-win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >&2
done
echo "== native: LocaleInfo.so, Google Benchmark ($LC_ALL, $TZ)"
build/bench/bin/methods_bench --benchmark_min_time=0.2
echo
echo "== native: the zone answer made afresh and kept, every zone"
build/bench/bin/zone_bench
echo
echo "== 32-bit Windows: LocaleInfo.dll under Wine ($LC_ALL, $TZ)"
prefix=$PWD/build/bench-win32/wine-prefix
tools/wine-prefix up "$prefix"
trap 'tools/wine-prefix down "$prefix"' EXIT
tools/wine-run "$prefix" build/bench-win32/bin/methods_bench.exe
