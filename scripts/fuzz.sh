#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the fuzz targets with Clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# BUILD_DIR (default build-fuzz/) and runs each for FUZZ_SECONDS (default 30) from its seed corpus
# in fuzz/corpus/. New inputs stay in a temporary folder; an input that fails is kept in
# BUILD_DIR/crashes/ and the script fails. FUZZ_TARGETS names the targets to run (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
BUILD_DIR=$build_dir BUILD_TYPE=RelWithDebInfo CC=clang CXX=clang++ \
  CMAKE_ARGS="-DTARKEN_FUZZ=ON -DTARKEN_BUILD_TESTS=OFF -DTARKEN_BUILD_BENCHMARKS=OFF ${CMAKE_ARGS:-}" \
  bash scripts/build.sh

targets=${FUZZ_TARGETS:-$(cd fuzz/corpus && echo *)}
crashes="$build_dir/crashes"
mkdir -p "$crashes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in $targets; do
  mkdir -p "$work/$target"
  log="$build_dir/fuzz-$target.log"
  if "$build_dir/bin/tarken-fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$crashes/$target-" "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz $target: $(grep -E '^Done [0-9]+ runs' "$log" || echo done)"
  else
    echo "fuzz $target FAILED; its log is $log:" >&2
    grep -E -A30 '^==[0-9]+==|runtime error|deadly signal' "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]} (inputs in $crashes)" >&2; exit 1; }
