#!/usr/bin/env bash
# Formats the C++ sources of src/ and tests/ with the root .clang-format, in place.
# `scripts/format.sh --check` changes nothing and fails when a file would change.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/setup.sh clang-format
mode=(-i)
if [ "${1:-}" = --check ]; then
  mode=(--dry-run -Werror)
fi
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' | xargs -0 -r clang-format --style=file "${mode[@]}"
