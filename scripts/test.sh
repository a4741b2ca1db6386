#!/usr/bin/env bash
# Sets up, builds and runs every test in build/ with warnings as errors; with
# PELUMBRA_SANITIZERS=1, again in build-asan/ under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/test-sanitizers.sh). The sanitizer run stays opt-in until the suite has been seen clean
# under it. Tests start their own servers (nginx, D-Bus) on
# loopback and use a temporary HOME. Arguments go to ctest (e.g. -R manager).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DPELUMBRA_WERROR=ON
ctest --test-dir build --output-on-failure -j2 "$@"
if [ "${PELUMBRA_SANITIZERS:-0}" != 0 ]; then
  bash scripts/test-sanitizers.sh "$@"
fi
