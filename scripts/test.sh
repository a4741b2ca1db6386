#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests start their own servers (nginx, D-Bus) on
# loopback and use a temporary HOME.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2 "$@"
