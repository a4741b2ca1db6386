#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/. Arguments are
# added to the configuration (scripts/test.sh passes -DPELUMBRA_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Compiler-cache hits in any clone of the project: paths below it are hashed relative to it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build
