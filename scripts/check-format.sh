#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks that every C and C++ source the project tracks is formatted as .clang-format says, and
# names each file that is not. With --fix, formats those files in place instead. A tree other than
# this project's may follow (its tests use small trees of their own).
set -euo pipefail
fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
  shift
fi
cd "${1:-"$(dirname "$0")/.."}"

command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (scripts/install-dependencies.sh installs it)" >&2; exit 1; }
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.c')
[ ${#sources[@]} -gt 0 ] || { echo "check-format: no C or C++ source in $(pwd)"; exit 0; }
if $fix; then
  clang-format -i "${sources[@]}"
  exit 0
fi
# clang-format names each file it would change in its warnings ("FILE:LINE:COLUMN: ...").
mapfile -t unformatted < <(clang-format --dry-run "${sources[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: these files differ from .clang-format's format (scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: every source file is formatted"
