#!/usr/bin/env bash
# Builds every preset and runs every test: the unit tests natively, as 32-
# and 64-bit Windows executables under Wine, and as 64- and 32-bit ARM Linux
# executables under qemu-user; the POSIX layer's tests; the end-to-end tests
# of each LocaleInfo.so and each DLL (the ARM64 one under Wine for ARM64);
# the image checks; the Linux files on Debian 11's C library; the release
# bundle's Linux files there too, its inspectors and its DLLs; that the
# release bundle of the last commit is reproducible; and each benchmark, run
# briefly. The platforms are the rows of platforms.txt.
#
# What does not depend on another part runs side by side, as many at once
# as the machine's cores allow (one per three cores, at least two): each
# preset's build and tests, the packaging and the reproducibility test.
# Each part's output is kept in build/test-logs/<part>.log and printed when
# the part fails. Each preset's tests run in parallel too (CTest, one job a
# core; the tests that must run alone say so in the CMake files).
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
. scripts/platforms.sh
# shellcheck disable=SC2046  # each row's groups, one word each
localeinfo_setup build git tests analysis bench \
  $(localeinfo_platform_groups build run) ||
  exit 1

status=0
cores=$(nproc)
# At least two: a part often waits (for Wine to start, for one test under
# qemu-user, for the minute of fuzzing), and the other has the cores then.
parts=$(( cores > 6 ? (cores + 2) / 3 : 2 ))
# Each build's compiler jobs, so that the parts together run about two a
# core; each preset's tests, one a core.
export CMAKE_BUILD_PARALLEL_LEVEL=$(( cores * 2 / parts > 2 ? cores * 2 / parts : 2 ))
export CTEST_PARALLEL_LEVEL=$cores
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
# The running parts by process; each part's start (in $SECONDS) and exit
# status.
declare -A part_of=() began=() outcome=()
# start NAME COMMAND...: runs COMMAND in the background as the part NAME,
# its output in NAME's log, once fewer than $parts parts are running.
start() {
  local name=$1
  shift
  while [ ${#part_of[@]} -ge "$parts" ]; do finish; done
  echo "== $name: started" >&2
  began[$name]=$SECONDS
  "$@" >"$logs/$name.log" 2>&1 </dev/null &
  part_of[$!]=$name
}
# finish: waits for the next part to end, and reports it (its log when it
# failed).
finish() {
  local pid="" got
  wait -n -p pid "${!part_of[@]}"
  got=$?
  local name=${part_of[$pid]}
  unset "part_of[$pid]"
  outcome[$name]=$got
  local took=$((SECONDS - began[$name]))
  took="$((took / 60)) min $((took % 60)) s"
  if [ "$got" = 0 ]; then
    echo "== $name: passed in $took$(sed -nE 's/^([0-9]+% tests passed.*)/: \1/p' \
      "$logs/$name.log")" >&2
  else
    echo "== $name: FAILED (exit status $got, after $took); its log," \
         "$logs/$name.log:" >&2
    cat "$logs/$name.log" >&2
    status=1
  fi
}
# wait_for NAME...: until every named part has ended; fails when one failed
# (or was never started).
wait_for() {
  local name
  for name in "$@"; do
    while [ -z "${outcome[$name]+set}" ]; do
      [ ${#part_of[@]} -gt 0 ] ||
        { echo "== no part $name was started" >&2; status=1; return 1; }
      finish
    done
  done
  for name in "$@"; do [ "${outcome[$name]}" = 0 ] || return 1; done
}
# preset NAME: builds the preset and runs its tests (a part, run by start).
# shellcheck disable=SC2317
preset() {
  if ! cmake --preset "$1" >/dev/null || ! cmake --build --preset "$1"; then
    echo "== $1: build failed"
    return 1
  fi
  ctest --preset "$1"
}

# bundle: the packaging of a tree with changes, refused and with --dirty;
# the bundle as users get it, packaged here in dist/, and what needs only
# its files: its Linux folders on the oldest C library it is for, its
# notices, its debugging commands as the user README gives them, and its
# rebuild from its source archive (a part, run by start).
# shellcheck disable=SC2317
bundle() {
  local check failed=0
  echo "== tests/package_changed_tree"
  tests/package_changed_tree || failed=1
  bash scripts/package.sh || return 1
  echo "== its Linux folders on Debian 11's C library"
  tests/old_libc_bundle dist/LocaleInfo-*[0-9].zip || failed=1
  for check in bundle_notices bundle_debugging source_archive_rebuild; do
    echo "== tests/$check"
    tests/$check dist || failed=1
  done
  return $failed
}

# That the release bundle of the last commit is reproducible (two clones of
# it packaged), and the bundle as users get it, packaged here in dist/,
# with the checks of its files alone:
# neither needs the test builds. Then each platform's test preset, the
# sanitized and fuzz builds (of the machine's own platform) and the
# benchmarks, run briefly. The longest parts start first: the packaging,
# and the platforms whose tests run under qemu-user.
start reproducible tests/reproducible_package
start bundle bundle
# test_presets 1|0: the test presets of the platforms run under qemu-user,
# or of the others.
test_presets() {
  localeinfo_platforms test runner |
    awk -F'|' -v qemu="$1" '($2 ~ /^qemu-/) == qemu { print $1 }'
}
# shellcheck disable=SC2207  # preset names, one word each
presets=($(test_presets 1) asan tsan fuzz $(test_presets 0) bench bench-win32)
for name in "${presets[@]}"; do start "$name" preset "$name"; done
wait_for "${presets[@]}"
# The inspect command, as the README gives it, for each platform it shows
# (its builds are the test builds above).
while IFS='|' read -r option <&3; do
  echo "== scripts/inspect.sh $option --check" >&2
  bash scripts/inspect.sh "$option" --check >&2 || status=1
done 3< <(localeinfo_platforms inspect | grep -vx -- -)
# The shipped inspectors facing the same odd files as the test builds' (they
# take the odd plugins from them), and the shipped plugins under the
# programs built with no runtime.
if wait_for bundle; then
  echo "== the shipped inspectors" >&2
  tests/shipped_inspectors || status=1
  echo "== the shipped plugins under the programs built with no runtime" >&2
  tests/shipped_plugins || status=1
else
  echo "== the bundle or a check of its files failed" >&2
  status=1
fi
echo "== reproducible bundle" >&2
wait_for reproducible
exit $status
