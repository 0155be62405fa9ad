#!/usr/bin/env bash
# Builds tarken into BUILD_DIR (default build/), with sanitizers when SANITIZE=1.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
build_dir=${BUILD_DIR:-build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
      -DTARKEN_SANITIZE="${SANITIZE:-0}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
