#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the print service's tests as an unprivileged user when run as root: as root the private
# print server runs its filters as the user lp, unprivileged as the user who started it, and both
# must pass. The user is `nobody`, who must reach the build; when it cannot (the checkout lies in
# a private folder), the tests are built once more in a folder that every user can read.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: the print service's tests already ran unprivileged."
  exit 0
fi
user=nobody
build_dir=${BUILD_DIR:-build}
if ! runuser -u "$user" -- test -x "$build_dir/bin/tarken-cups-tests"; then
  build_dir=$(mktemp -d /tmp/tarken-unprivileged-XXXXXX)
  trap 'rm -rf "$build_dir"' EXIT
  chmod 755 "$build_dir"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARKEN_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target tarken-cups-tests >/dev/null
fi
echo "The print service's tests as $user:"
runuser -u "$user" -- "$build_dir/bin/tarken-cups-tests"
