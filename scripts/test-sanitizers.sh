#!/usr/bin/env bash
# Builds into build-asan/ (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) and runs tests
# there. Any memory error, leak or undefined behaviour fails the test it happens in.
#
# By default only the core's tests run (platform, model, engine, converter, manager and the
# terminal client: the data path, where a memory fault costs a user's file), which keeps the CI
# run short; `--all` builds and runs everything, the window's tests included. Other arguments go
# to ctest. Expects scripts/setup.sh to have run (scripts/test.sh calls it first).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
core_folders=(platform model engine converter manager cli)
scope=core
if [ "${1:-}" = --all ]; then
  scope=all
  shift
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELUMBRA_SANITIZE=ON
label_filter=()
if [ "$scope" = core ]; then
  targets=()
  for folder in "${core_folders[@]}"; do targets+=("test_$folder"); done
  cmake --build build-asan --target "${targets[@]}"
  # Each test carries its folder as a label (tests/CMakeLists.txt).
  label_filter=(-L "^($(IFS='|'; echo "${core_folders[*]}"))\$")
else
  cmake --build build-asan
fi
# Leaks that belong to the system libraries under the windowing tests, not to us:
# scripts/lsan.supp says which and why.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j2 "${label_filter[@]}" "$@"
