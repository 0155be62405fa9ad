#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Start-up cost of `tarken ticket` as a whole process (load, open the store, open the printer's
# session, read the record, write the ticket, end) against `cat` of an empty file, in the same run:
# each round times RUNS runs of each, one after the other, both started by the same shell loop.
# Prints the wall time and the processor time (user and system, of the loop and what it started)
# per run, median and best of the rounds, and the ratios of the medians. On a machine busy with
# other work the processor time is the steadier figure.
#
# usage: bench/ticket_startup.sh [BUILD_DIR]    (default: build; ROUNDS=5 RUNS=200)
set -euo pipefail
source "$(dirname "$0")/bench_setup.sh"
bench_setup 200 "$@"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-startup-XXXXXX")
trap 'rm -rf "$work"' EXIT
store=$work/settings.db
empty=$work/empty
: > "$empty"
# Installed before the rounds: the figure is that of every later ticket, not of the first use.
"$tarken" --store "$store" ticket >/dev/null

# "WALL CPU": microseconds per run of the command, over $runs runs.
per_run() {
  local start end cpu
  start=$(date +%s%N)
  cpu=$(/usr/bin/time -f '%U %S' bash -c 'for ((i = 0; i < $0; i++)); do "$@" >/dev/null; done' "$runs" "$@" 2>&1)
  end=$(date +%s%N)
  awk -v wall=$(((end - start) / 1000)) -v cpu="$cpu" -v runs="$runs" \
    'BEGIN { split(cpu, t, " "); printf "%d %d\n", wall / runs, (t[1] + t[2]) * 1e6 / runs }'
}

cat_wall=() cat_cpu=() ticket_wall=() ticket_cpu=()
for ((round = 0; round < rounds; round++)); do
  read -r wall cpu < <(per_run cat "$empty")
  cat_wall+=("$wall") cat_cpu+=("$cpu")
  read -r wall cpu < <(per_run "$tarken" --store "$store" ticket)
  ticket_wall+=("$wall") ticket_cpu+=("$cpu")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
best() { printf '%s\n' "$@" | sort -n | head -1; }

printf '%-24s %12s %12s %12s %12s\n' "per run (µs)" "wall median" "wall best" "cpu median" "cpu best"
row() {
  local -n wall_times=$2 cpu_times=$3
  printf '%-24s %12d %12d %12d %12d\n' "$1" "$(median "${wall_times[@]}")" "$(best "${wall_times[@]}")" \
    "$(median "${cpu_times[@]}")" "$(best "${cpu_times[@]}")"
}
row "cat of an empty file" cat_wall cat_cpu
row "tarken ticket" ticket_wall ticket_cpu
awk -v tw="$(median "${ticket_wall[@]}")" -v cw="$(median "${cat_wall[@]}")" \
    -v tc="$(median "${ticket_cpu[@]}")" -v cc="$(median "${cat_cpu[@]}")" \
    'BEGIN { printf "tarken ticket / cat, medians: wall %.2f, cpu %.2f\n", tw / cw, tc / cc }'
