#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What the size of the settings store costs a command: `tarken ticket` on stores of 1, 1,000 and
# 10,000 printers, and `tarken printers add` into a store of 10 printers and into one of 10,000, as
# whole processes, in the same rounds. Each round runs each command RUNS times from the same shell
# loop (each add into a fresh copy of its store, copied before the clock starts) and takes the wall
# and processor time (user and system) per run; the figures are the medians of the rounds, with the
# ratio to the smallest store's. The stores are made first, one `printers add` after another, which
# takes about a minute.
#
# usage: bench/store_size.sh [BUILD_DIR]    (default: build; ROUNDS=5 RUNS=100)
set -euo pipefail
source "$(dirname "$0")/bench_setup.sh"
bench_setup 100 "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-store-size-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Each store in a folder of its own, with the files SQLite keeps beside it.
store() { echo "$work/$1/settings.db"; }

# Grows the store in folder $1 to $2 printers (the default printer and Printer 1, 2, ...).
grow() {
  local folder=$1 size=$2 i
  mkdir -p "$work/$folder"
  "$tarken" --store "$(store "$folder")" ticket >/dev/null
  for ((i = $(count "$folder"); i < size; i++)); do
    "$tarken" --store "$(store "$folder")" printers add "Printer $i"
  done
}
count() { "$tarken" --store "$(store "$1")" store check | sed 's/.*(\([0-9]*\) printers\{0,1\})$/\1/'; }
copy() { rm -rf "$work/$2"; cp -a "$work/$1" "$work/$2"; }

echo "making the stores of 1, 10, 1,000 and 10,000 printers ..." >&2
grow p1 1
grow p10 10
grow p1000 1000
copy p1000 p10000
grow p10000 10000

# Runs `$1 i` for i from 0 to RUNS - 1 and prints "WALL CPU", milliseconds per run.
TIMEFORMAT='%R %U %S'
per_run() {
  local times
  times=$({ time for ((i = 0; i < runs; i++)); do "$1" "$i"; done; } 2>&1)
  awk -v runs="$runs" -v t="$times" \
    'BEGIN { split(t, v, " "); printf "%.3f %.3f\n", v[1] * 1000 / runs, (v[2] + v[3]) * 1000 / runs }'
}
ticket() { "$tarken" --store "$(store "$folder")" ticket >/dev/null 2>&1; }
add() { "$tarken" --store "$(store scratch)" printers add "Added $1" 2>/dev/null; }

rows=("ticket p1" "ticket p1000" "ticket p10000" "add p10" "add p10000")
declare -A wall cpu
for ((round = 0; round < rounds; round++)); do
  for row in "${rows[@]}"; do
    read -r command folder <<<"$row"
    [ "$command" = add ] && copy "$folder" scratch
    read -r w c < <(per_run "$command")
    wall[$row]+="$w " cpu[$row]+="$c "
  done
done

median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
label() {
  case $1 in
    "ticket p1") echo "ticket, 1 printer" ;;
    "ticket p1000") echo "ticket, 1,000 printers" ;;
    "ticket p10000") echo "ticket, 10,000 printers" ;;
    "add p10") echo "printers add, at 10" ;;
    "add p10000") echo "printers add, at 10,000" ;;
  esac
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-26s %10s %10s %12s %12s\n' "per run, median of $rounds" "wall (ms)" "cpu (ms)" "wall ratio" "cpu ratio"
for row in "${rows[@]}"; do
  read -r command _ <<<"$row"
  base=$([ "$command" = ticket ] && echo "ticket p1" || echo "add p10")
  w=$(median "${wall[$row]}") c=$(median "${cpu[$row]}")
  printf '%-26s %10s %10s %12s %12s\n' "$(label "$row")" "$w" "$c" "$(ratio "$w" "$(median "${wall[$base]}")")" \
    "$(ratio "$c" "$(median "${cpu[$base]}")")"
done
# On a machine busy with other work the processor time is the steadier figure.
goal=$(ratio "$(median "${cpu[ticket p1000]}")" "$(median "${cpu[ticket p1]}")")
awk -v r="$goal" 'BEGIN { printf "goal: ticket with 1,000 printers at most 1.1 times with one (cpu): %.2f, %s\n", r, r <= 1.1 ? "met" : "missed" }'
