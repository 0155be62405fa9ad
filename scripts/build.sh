#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds tarken into BUILD_DIR (default build/), with sanitizers when SANITIZE=1 and with warnings
# as errors when WERROR=1. The build's progress goes to BUILD_DIR/build.log; only a failure shows it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
build_dir=${BUILD_DIR:-build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
mkdir -p "$build_dir"
log="$build_dir/build.log"
echo "Building tarken ($build_type) in $build_dir; progress in $log"
if ! { cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
             -DTARKEN_SANITIZE="${SANITIZE:-0}" -DTARKEN_WERROR="${WERROR:-0}" ${CMAKE_ARGS:-} &&
       cmake --build "$build_dir" -j "$(nproc)"; } >"$log" 2>&1; then
  { grep -E -A12 '(FAILED|error|Error)' "$log" || tail -n 40 "$log"; } | head -n 100 >&2
  echo "The build failed; the whole log is $log" >&2
  exit 1
fi
