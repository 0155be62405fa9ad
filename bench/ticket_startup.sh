#!/usr/bin/env bash
# Start-up cost of `tarken ticket` as a whole process (load, open the store, open the printer's
# session, read the record, write the ticket, end) against `cat` of an empty file, in the same run:
# each round times RUNS runs of each, one after the other, both started by the same shell loop.
# Prints the time per run (median and best of the rounds) and the ratio of the medians.
#
# usage: bench/ticket_startup.sh [BUILD_DIR]    (default: build; ROUNDS=5 RUNS=200)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
tarken=$build_dir/bin/tarken
rounds=${ROUNDS:-5}
runs=${RUNS:-200}
[ -x "$tarken" ] || { echo "no $tarken: build first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-startup-XXXXXX")
trap 'rm -rf "$work"' EXIT
store=$work/settings.db
empty=$work/empty
: > "$empty"
# Installed before the rounds: the figure is that of every later ticket, not of the first use.
"$tarken" --store "$store" ticket >/dev/null

# Microseconds per run of the command, over $runs runs.
per_run() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

cat_times=()
ticket_times=()
for ((round = 0; round < rounds; round++)); do
  cat_times+=("$(per_run cat "$empty")")
  ticket_times+=("$(per_run "$tarken" --store "$store" ticket)")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
best() { printf '%s\n' "$@" | sort -n | head -1; }

cat_median=$(median "${cat_times[@]}")
ticket_median=$(median "${ticket_times[@]}")
printf '%-28s %8s %8s\n' "per run (µs)" median best
printf '%-28s %8d %8d\n' "cat of an empty file" "$cat_median" "$(best "${cat_times[@]}")"
printf '%-28s %8d %8d\n' "tarken ticket" "$ticket_median" "$(best "${ticket_times[@]}")"
awk -v t="$ticket_median" -v c="$cat_median" 'BEGIN { printf "ratio of the medians: %.2f\n", t / c }'
