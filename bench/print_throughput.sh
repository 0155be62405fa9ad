#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Throughput and peak memory of `tarken print` in each of its modes, against what this machine does
# with the same document in the same round:
#   --output - > /dev/null      against cat and dd bs=128K to /dev/null
#   --output - | cat            against cat and dd bs=128K into the same pipe
#   --output - > FILE           against cat and dd bs=128K into a file (nothing synced)
#   --output FILE               against dd bs=1M conv=fsync into the same folder (a finished job is
#   the spool directory         on disk before it is put in place, as that copy is)
# for generated documents of 10 MiB, 100 MiB and 1 GiB (pages of text drawing), then a document
# whose body is one 100 MB line and one whose body is a 100 MB run of '%', and (bench/ticket_startup.sh)
# the start-up time of `tarken ticket` against `cat` of an empty file.
#
# Every round runs each command once, in turn, straight from this shell, with the document in the
# page cache; before each run, untimed, the previous output is removed and `sync` runs. A ratio is the reference's time
# over tarken's in the same round (above 1: tarken is faster); the figures are the median and the
# best of ROUNDS rounds (default 5). Peak memory is the largest resident set that /usr/bin/time
# reports for one more run. The machine may be shared: compare ratios, not times, between runs.
#
# usage: bench/print_throughput.sh [BUILD_DIR]    (default: build, an optimised build)
#   SIZES="10 100 1024" ROUNDS=5 RUNS=200 (start-up runs per round, see bench/ticket_startup.sh)
# Not part of the test suite: it writes several GiB and takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
TARKEN=$(realpath "$build_dir/bin/tarken")
rounds=${ROUNDS:-5}
[ -x "$TARKEN" ] || { echo "no $TARKEN: build first (scripts/build.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
store=$work/store/settings.db
SPOOL=$work/store/spool/Tarken\ Colour\ Copier\ 10
OUT=$work/out.ps
"$TARKEN" --store "$store" ticket >/dev/null
mkdir -p "$SPOOL"
export TARKEN_STORE=$store

source bench/documents.sh

# A document whose body is one line of 100 MB of the byte $1 (no line end until its end).
generate_run() {
  local byte=$1 document=$2
  {
    printf '%%!PS-Adobe-3.0\n%%%%EndComments\n%%%%Page: 1 1\n'
    head -c 100000000 /dev/zero | tr '\0' "$byte"
    printf '\nshowpage\n%%%%EOF\n'
  } > "$document"
}

# The commands of a case, one per line: NAME<TAB>OUTPUT (-, out or spool)<TAB>SHELL COMMAND. The
# first is tarken; the others are its references. $DOC, $OUT and $SPOOL are set when they run.
cases_for() {
  local case=$1
  case $case in
    null)
      printf '%s\t-\t%s\n' \
        "tarken --output - > /dev/null" '"$TARKEN" print "$DOC" --output - > /dev/null' \
        "cat > /dev/null" 'cat "$DOC" > /dev/null' \
        "dd bs=128K > /dev/null" 'dd if="$DOC" of=/dev/null bs=128K status=none' ;;
    pipe)
      printf '%s\t-\t%s\n' \
        "tarken --output - | cat" '"$TARKEN" print "$DOC" --output - | cat > /dev/null' \
        "cat | cat" 'cat "$DOC" | cat > /dev/null' \
        "dd bs=128K | cat" 'dd if="$DOC" bs=128K status=none | cat > /dev/null' ;;
    file)
      printf '%s\tout\t%s\n' \
        "tarken --output - > FILE" '"$TARKEN" print "$DOC" --output - > "$OUT"' \
        "cat > FILE" 'cat "$DOC" > "$OUT"' \
        "dd bs=128K > FILE" 'dd if="$DOC" of="$OUT" bs=128K status=none' ;;
    named)
      printf '%s\tout\t%s\n' \
        "tarken --output FILE" '"$TARKEN" print "$DOC" --output "$OUT" > /dev/null' \
        "dd bs=1M conv=fsync > FILE" 'dd if="$DOC" of="$OUT" bs=1M conv=fsync status=none' ;;
    spool)
      printf '%s\tspool\t%s\n' \
        "tarken (spool directory)" '"$TARKEN" print "$DOC" > /dev/null' \
        "dd bs=1M conv=fsync > spool dir" 'dd if="$DOC" of="$SPOOL/copy.ps" bs=1M conv=fsync status=none' ;;
  esac
}

# Removes what the commands of a case wrote.
clear_output() {
  case $1 in
    out) rm -f "$OUT" ;;
    spool) find "$SPOOL" -mindepth 1 -delete ;;
  esac
}

# Runs one command, timed, straight from this shell; appends its seconds to the file $1.
run_timed() {
  local results=$1 output=$2 command=$3 start end
  clear_output "$output"
  sync
  start=$EPOCHREALTIME
  eval "$command" 2>/dev/null
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }' >> "$results"
}

# Runs one command once more, untimed, under /usr/bin/time; prints its peak memory in KiB.
peak_memory() {
  local output=$1 command=$2 report=$work/time.txt
  clear_output "$output"
  TARKEN=$TARKEN DOC=$DOC OUT=$OUT SPOOL=$SPOOL /usr/bin/time -f %M -o "$report" sh -c "$command" 2>/dev/null
  tail -n 1 "$report"
}

# Prints the figures of a case from its result files: per command the median and best time, MiB/s
# and peak memory; per reference the ratio of its time to tarken's, median and best over rounds.
report_case() {
  local label=$1 mib=$2; shift 2
  local names=("$@") first=$work/result-0
  for i in "${!names[@]}"; do
    sort -n "$work/result-$i" | awk -v name="${names[$i]}" -v label="$label" -v mib="$mib" \
                                    -v kib="$(cat "$work/memory-$i")" '
      { t[NR] = $1 }
      END {
        median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "%-9s %-34s %9.4f %9.4f %9.0f %9.1f\n", label, name, median, t[1], mib / median, kib / 1024
      }'
  done
  for i in "${!names[@]}"; do
    [ "$i" -eq 0 ] && continue
    paste "$work/result-$i" "$first" | awk '{ print $1 / $2 }' | sort -n |
      awk -v name="${names[$i]}" -v label="$label" '
        { r[NR] = $1 }
        END {
          median = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "%-9s   ratio to %-31s median %5.2f  best %5.2f\n", label, name ":", median, r[NR]
        }'
  done
}

# Runs the case's commands, one each per round, and reports them.
run_case() {
  local label=$1 mib=$2 case=$3 names=() outputs=() commands=() name output command
  while IFS=$'\t' read -r name output command; do
    names+=("$name"); outputs+=("$output"); commands+=("$command")
  done < <(cases_for "$case")
  for i in "${!names[@]}"; do : > "$work/result-$i"; done
  for _ in $(seq 1 "$rounds"); do
    for i in "${!names[@]}"; do run_timed "$work/result-$i" "${outputs[$i]}" "${commands[$i]}"; done
  done
  for i in "${!names[@]}"; do peak_memory "${outputs[$i]}" "${commands[$i]}" > "$work/memory-$i"; done
  clear_output out
  clear_output spool
  report_case "$label" "$mib" "${names[@]}"
}

printf '%-9s %-34s %9s %9s %9s %9s\n' size run median/s best/s MiB/s "peak MiB"
for mib in ${SIZES:-10 100 1024}; do
  DOC=$work/document-$mib.ps
  generate_pages "$mib" "$DOC"
  cat "$DOC" > /dev/null  # into the page cache
  for case in null pipe file named spool; do run_case "$mib MiB" "$mib" "$case"; done
  rm -f "$DOC"
done

for run in line:x percent:%; do
  DOC=$work/run.ps
  generate_run "${run#*:}" "$DOC"
  cat "$DOC" > /dev/null
  mib=$(awk -v bytes="$(stat -c %s "$DOC")" 'BEGIN { printf "%.1f", bytes / 1048576 }')
  run_case "${run%%:*}" "$mib" null
  rm -f "$DOC"
done

# Start-up of `tarken ticket` against `cat` of an empty file, in the same run.
echo
ROUNDS=$rounds bash bench/ticket_startup.sh "$build_dir"
