#!/usr/bin/env bash
# Builds every preset and runs every test: the unit tests natively, as 32-
# and 64-bit Windows executables under Wine, and as 64- and 32-bit ARM Linux
# executables under qemu-user; the POSIX layer's tests; the end-to-end tests
# of each LocaleInfo.so and each DLL (the ARM64 one under Wine for ARM64);
# the image checks; the Linux files on Debian 11's C library; the release
# bundle's Linux files there too, its inspectors and its DLLs; and that the
# release bundle of the last commit is reproducible. The platforms are the
# rows of platforms.txt.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
. scripts/platforms.sh
# shellcheck disable=SC2046  # each row's groups, one word each
localeinfo_setup build tests analysis $(localeinfo_platform_groups build run) ||
  exit 1

status=0
# The sanitized and fuzz builds (of the machine's own platform), then each
# platform's test preset, in the table's order.
for preset in asan tsan fuzz $(localeinfo_platforms test); do
  echo "== $preset" >&2
  if ! cmake --preset "$preset" >/dev/null ||
     ! cmake --build --preset "$preset"; then
    echo "== $preset: build failed" >&2
    status=1
    continue
  fi
  ctest --preset "$preset" || status=1
done
# The inspect command, as the README gives it, for each platform it shows
# (its builds are the test builds above).
while IFS='|' read -r option <&3; do
  echo "== scripts/inspect.sh $option --check" >&2
  bash scripts/inspect.sh "$option" --check >&2 || status=1
done 3< <(localeinfo_platforms inspect | grep -vx -- -)
# The bundle as users get it, packaged here in dist/ after the test builds
# (it takes the odd plugins from them): its Linux folders on the oldest C
# library it is for, and every shipped inspector facing the same odd files
# as the test builds'.
echo "== the release bundle" >&2
if bash scripts/package.sh >/dev/null; then
  echo "== its Linux folders on Debian 11's C library" >&2
  tests/old_libc_bundle dist/LocaleInfo-*[0-9].zip || status=1
  echo "== the shipped inspectors" >&2
  tests/shipped_inspectors || status=1
  echo "== the shipped plugins under the programs built with no runtime" >&2
  tests/shipped_plugins || status=1
  echo "== its notices, its debugging commands, its rebuild from the source archive" >&2
  for check in bundle_notices bundle_debugging source_archive_rebuild; do tests/$check dist || status=1; done
else
  echo "== packaging failed" >&2
  status=1
fi
echo "== reproducible bundle" >&2
log=$(mktemp)
if tests/reproducible_package 2>"$log"; then
  rm -f "$log"
else
  cat "$log" >&2
  rm -f "$log"
  status=1
fi
exit $status
