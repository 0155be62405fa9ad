#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is needed, builds tarken and runs the whole test suite. Every test's result goes to
# BUILD_DIR/test.log; this prints the failing tests' output and the summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
log="$build_dir/test.log"
echo "Testing; every result in $log"
status=0
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" >"$log" 2>&1 || status=$?
grep -v -E '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed |Start +[0-9]+: )' "$log" | sed '/^$/N;/^\n$/D'
exit "$status"
