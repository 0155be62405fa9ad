#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# scripts/check-format.sh on a small tree of its own: a formatted tree passes, a file out of format
# is named and fails the check, and --fix formats it so that the check then passes.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL $1" >&2
  exit 1
}

cp "$root/.clang-format" "$work/"
mkdir -p "$work/host"
printf 'int Answer() { return 42; }\n' >"$work/host/formatted.cpp"
printf 'int  Badly ( int x ){return x;}\n' >"$work/host/badly.cpp"
git -C "$work" init -q
git -C "$work" add -A

status=0
output=$(bash "$root/scripts/check-format.sh" "$work" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "an unformatted file gave status $status, not 1: $output"
grep -qxF "  host/badly.cpp" <<<"$output" || fail "the unformatted file is not named: $output"
! grep -qF "formatted.cpp" <<<"$output" || fail "a formatted file is named: $output"

bash "$root/scripts/check-format.sh" --fix "$work"
[ "$(cat "$work/host/badly.cpp")" = "int Badly(int x) { return x; }" ] || fail "--fix wrote: $(cat "$work/host/badly.cpp")"
output=$(bash "$root/scripts/check-format.sh" "$work" 2>&1) || fail "the fixed tree fails: $output"
echo "ok   check-format"
