#!/usr/bin/env bash
# Builds everything into build-asan/ (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs the whole test suite there. Any memory error, leak or undefined behaviour fails the test
# it happens in. Arguments go to ctest. Expects scripts/setup.sh to have run (scripts/test.sh
# calls it first).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELUMBRA_SANITIZE=ON
cmake --build build-asan
# Leaks that belong to the system libraries under the windowing tests, not to us:
# scripts/lsan.supp says which and why.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j2 "$@"
