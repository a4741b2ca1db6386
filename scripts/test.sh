#!/usr/bin/env bash
# Sets up, builds and runs every test in build/ with warnings as errors, checks the C++ layout
# (scripts/format.sh --check), then builds the core again in build-asan/ under AddressSanitizer
# and UndefinedBehaviorSanitizer and runs its tests there (scripts/test-sanitizers.sh;
# PELUMBRA_SANITIZERS=0 skips that run, PELUMBRA_SANITIZERS=all runs the whole suite under them).
# Tests start their own servers (nginx, D-Bus, Xvfb, headless browsers) on loopback and use a
# temporary HOME. Arguments go to ctest (e.g. -R manager).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DPELUMBRA_WERROR=ON
bash scripts/format.sh --check
ctest --test-dir build --output-on-failure -j2 "$@"
case "${PELUMBRA_SANITIZERS:-core}" in
  0) ;;
  all) bash scripts/test-sanitizers.sh --all "$@" ;;
  *) bash scripts/test-sanitizers.sh "$@" ;;
esac
