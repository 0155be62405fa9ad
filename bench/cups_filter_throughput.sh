#!/usr/bin/env bash
# Throughput and peak memory of tarken-cups-filter, the filter alone (standard input to standard
# output, which goes to /dev/null), against the print service's own PostScript filter, pstops, on
# the same generated documents (pages of text drawing, 10 and 100 MiB) in the same rounds, both
# with the queue's printer description from `tarken ppd`. Flat memory means the same peak for both
# sizes.
#
# Every round runs each filter once, in turn, straight from this shell, with the document in the
# page cache. A ratio is pstops's time over the filter's in the same round; the figures are the
# median and the best of ROUNDS rounds (default 5). Peak memory is the largest resident set that
# /usr/bin/time reports for one more run. The machine may be shared: compare ratios, not times.
#
# Debian ships pstops in cups-core-drivers, which brings the PDF filters along; the script takes
# pstops alone out of that package (`apt-get download`) into a cache folder of the build, unless
# PSTOPS names one.
#
# usage: bench/cups_filter_throughput.sh [BUILD_DIR]    (default: build, an optimised build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
filter=$(realpath "$build_dir/bin/tarken-cups-filter")
rounds=${ROUNDS:-5}
[ -x "$filter" ] || { echo "no $filter: build first (scripts/build.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

pstops=${PSTOPS:-}
if [ -z "$pstops" ]; then
  cache=$build_dir/bench-cache
  pstops=$cache/usr/lib/cups/filter/pstops
  if [ ! -x "$pstops" ]; then
    mkdir -p "$cache"
    (cd "$cache" && apt-get download cups-core-drivers >/dev/null 2>&1 && dpkg-deb -x cups-core-drivers_*.deb .)
  fi
fi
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

median() { sort -n "$1" | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
best() { sort -n "$1" | head -n 1; }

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
  rm -f "$document"
done
