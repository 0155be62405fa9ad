#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The cost of tarken-cups-filter against the print service's own PostScript filter, pstops, both
# with the queue's printer description from `tarken ppd`, in the same rounds:
# - the fixed cost of a job: one run on a one-page document, each filter 50 times a round;
# - throughput and peak memory of each filter alone (standard input to standard output, which goes
#   to /dev/null) on the same generated documents (pages of text drawing, 10 and 100 MiB); flat
#   memory means the same peak for both sizes;
# - the whole chain on 100 MiB as the print service runs it for PostScript, pstops piped into the
#   filter, against the same chain without tarken (pstops alone).
#
# Every round runs each filter once, in turn, straight from this shell, with the document in the
# page cache. A ratio is pstops's time over the filter's in the same round; the figures are the
# median and the best of ROUNDS rounds (default 5). Peak memory is the largest resident set that
# /usr/bin/time reports for one more run. The machine may be shared: compare ratios, not times.
#
# pstops is the print service's (Debian: cups-core-drivers), unless PSTOPS names another.
#
# usage: bench/cups_filter_throughput.sh [BUILD_DIR]    (default: build, an optimised build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
filter=$(realpath "$build_dir/bin/tarken-cups-filter")
rounds=${ROUNDS:-5}
[ -x "$filter" ] || { echo "no $filter: build first (scripts/build.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

pstops=${PSTOPS:-$(cups-config --serverbin)/filter/pstops}
[ -x "$pstops" ] || { echo "no pstops at $pstops" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
source bench/documents.sh
export PPD=$work/copier.ppd
"$build_dir/bin/tarken" ppd --output "$PPD"

# Appends the seconds that one run of the filter $1 on the document $2 takes to the file $3.
run_timed() {
  local start end
  start=$EPOCHREALTIME
  "$1" 1 bench Benchmark 1 "" < "$2" > /dev/null 2>&1
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }' >> "$3"
}

# Appends the seconds that the chain "pstops < $2 | $1" takes to the file $3; with $1 "-", the
# chain without tarken, pstops's output goes through cat, as it would go to the backend.
run_chain_timed() {
  local start end
  start=$EPOCHREALTIME
  if [ "$1" = - ]; then
    "$pstops" 1 bench Benchmark 1 "" < "$2" 2>/dev/null | cat > /dev/null
  else
    "$pstops" 1 bench Benchmark 1 "" < "$2" 2>/dev/null | "$1" 1 bench Benchmark 1 "" > /dev/null 2>&1
  fi
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }' >> "$3"
}

# Appends the milliseconds that one job of the filter $1 on the document $2 takes, over 50 jobs,
# to the file $3.
run_jobs_timed() {
  local start end
  start=$EPOCHREALTIME
  for _ in $(seq 1 50); do "$1" 1 bench Benchmark 1 "" < "$2" > /dev/null 2>&1; done
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.3f\n", ($2 - $1) * 1000 / 50 }' >> "$3"
}

median() { sort -n "$1" | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
best() { sort -n "$1" | head -n 1; }

printf '%%!PS-Adobe-3.0\n%%%%Pages: 1\n%%%%EndComments\n%%%%Page: 1 1\nshowpage\n%%%%EOF\n' > "$work/one-page.ps"
: > "$work/tarken-job" && : > "$work/pstops-job"
for _ in $(seq 1 "$rounds"); do
  run_jobs_timed "$filter" "$work/one-page.ps" "$work/tarken-job"
  run_jobs_timed "$pstops" "$work/one-page.ps" "$work/pstops-job"
done
printf 'one job of one page: tarken-cups-filter median %.2f ms (best %.2f), pstops median %.2f ms (best %.2f)\n' \
  "$(median "$work/tarken-job")" "$(best "$work/tarken-job")" "$(median "$work/pstops-job")" "$(best "$work/pstops-job")"

printf '%-8s %-20s %9s %9s %9s %9s\n' size filter median/s best/s MiB/s "peak MiB"
for mib in 10 100; do
  document=$work/document-$mib.ps
  generate_pages "$mib" "$document"
  cat "$document" > /dev/null
  : > "$work/tarken" && : > "$work/pstops"
  for _ in $(seq 1 "$rounds"); do
    run_timed "$filter" "$document" "$work/tarken"
    run_timed "$pstops" "$document" "$work/pstops"
  done
  for name in tarken pstops; do
    program=$filter
    [ "$name" = pstops ] && program=$pstops
    /usr/bin/time -f %M -o "$work/memory" "$program" 1 bench Benchmark 1 "" < "$document" > /dev/null 2>&1
    printf '%-8s %-20s %9.4f %9.4f %9.0f %9.1f\n' "$mib MiB" "$(basename "$program")" "$(median "$work/$name")" \
      "$(best "$work/$name")" "$(awk -v m="$mib" -v t="$(median "$work/$name")" 'BEGIN { print m / t }')" \
      "$(awk -v k="$(tail -n 1 "$work/memory")" 'BEGIN { print k / 1024 }')"
  done
  paste "$work/pstops" "$work/tarken" | awk '{ print $1 / $2 }' > "$work/ratios"
  printf '%-8s pstops time over the filter'"'"'s: median %.2f, best %.2f\n' "$mib MiB" "$(median "$work/ratios")" \
    "$(sort -n "$work/ratios" | tail -n 1)"
  if [ "$mib" = 100 ]; then
    : > "$work/chain" && : > "$work/without"
    for _ in $(seq 1 "$rounds"); do
      run_chain_timed "$filter" "$document" "$work/chain"
      run_chain_timed - "$document" "$work/without"
    done
    paste "$work/chain" "$work/without" | awk '{ print $1 / $2 }' > "$work/ratios"
    printf '%-8s the chain pstops | tarken-cups-filter: median %.4f s, without tarken (pstops | cat): median %.4f s; with over without: median %.3f, best %.3f\n' \
      "$mib MiB" "$(median "$work/chain")" "$(median "$work/without")" "$(median "$work/ratios")" "$(best "$work/ratios")"
  fi
  rm -f "$document"
done
