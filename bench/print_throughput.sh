#!/usr/bin/env bash
# Throughput and peak memory of `tarken print` on generated documents of 100 MiB and 1 GiB, against
# what this machine does with the same file in the same run:
#   --output FILE        against `cat FILE > OUT`, and against `dd bs=1M conv=fsync` (a copy that
#                        is on disk when it ends, as a finished job is)
#   the spool directory  against `dd bs=1M conv=fsync` into the same folder
#   --output - > /dev/null  against `cat FILE > /dev/null`: the pipeline alone, nothing to sync
# Each figure is the best of REPEAT runs (default 3) with the document in the page cache. Peak
# memory is the maximum resident set size that /usr/bin/time -v reports.
#
# usage: bench/print_throughput.sh [BUILD_DIR]    (default: build, an optimised build)
# Not part of the test suite: it writes several GiB and takes a minute or more.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
tarken=$build_dir/bin/tarken
repeat=${REPEAT:-3}
[ -x "$tarken" ] || { echo "no $tarken: build first (scripts/build.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
store=$work/store/settings.db
"$tarken" --store "$store" ticket >/dev/null

# A document of $1 MiB: a header, then pages of text drawing, 16 pages in each MiB.
generate() {
  local mib=$1 document=$2 chunk=$work/chunk.ps
  # One MiB of pages, exactly: the last page ends in a comment that pads it.
  awk 'BEGIN {
    bytes = 0
    for (page = 1; page <= 16; page++) {
      out = sprintf("%%%%Page: %d %d\n", page, page); printf "%s", out; bytes += length(out)
      for (line = 0; line < 950; line++) {
        out = sprintf("72 %d moveto (Line %03d of page %02d: the quick brown fox jumps) show\n", 720 - line % 60 * 11, line, page)
        printf "%s", out; bytes += length(out)
      }
      if (page < 16) { printf "showpage\n"; bytes += 9 }
    }
    pad = 1048576 - bytes - 10
    printf "%%"; for (i = 0; i < pad; i++) printf " "; printf "\nshowpage\n"
  }' > "$chunk"
  {
    printf '%%!PS-Adobe-3.0\n%%%%Title: Benchmark\n%%%%Pages: %d\n%%%%EndComments\n' $((mib * 16))
    for _ in $(seq 1 "$mib"); do cat "$chunk"; done
    printf '%%%%Trailer\n%%%%EOF\n'
  } > "$document"
  rm -f "$chunk"
}

# Runs the command under /usr/bin/time; prints "SECONDS KIB" (wall time, maximum resident set).
measure() {
  local report=$work/time.txt start end
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$report" "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  local kib
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  awk -v start="$start" -v end="$end" -v kib="$kib" 'BEGIN { printf "%.3f %d\n", end - start, kib }'
}

# The best of $repeat runs of the command; $1 names a file or folder cleared before each run.
best() {
  local clear=$1; shift
  local best_time="" best_kib=0 result time kib
  for _ in $(seq 1 "$repeat"); do
    rm -rf "$clear"
    sync
    result=$(measure "$@")
    read -r time kib <<<"$result"
    if [ -z "$best_time" ] || awk -v a="$time" -v b="$best_time" 'BEGIN { exit !(a < b) }'; then
      best_time=$time
    fi
    (( kib > best_kib )) && best_kib=$kib
  done
  rm -rf "$clear"
  echo "$best_time $best_kib"
}

mibps() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

spool=$work/store/spool
printf '%-8s %-36s %10s %10s %12s\n' size run seconds MiB/s "peak KiB"
for mib in ${SIZES:-100 1024}; do
  document=$work/document-$mib.ps
  generate "$mib" "$document"
  size_mib=$(awk -v bytes="$(stat -c %s "$document")" 'BEGIN { printf "%.3f", bytes / 1048576 }')
  cat "$document" >/dev/null  # into the page cache

  out=$work/out.ps
  read -r null_cat_time _ <<<"$(best "$out" cat "$document")"
  read -r null_time null_kib <<<"$(best "$out" "$tarken" --store "$store" print "$document" --output -)"
  read -r cat_time cat_kib <<<"$(best "$out" sh -c 'cat "$1" > "$2"' sh "$document" "$out")"
  read -r dd_time dd_kib <<<"$(best "$out" dd if="$document" of="$out" bs=1M conv=fsync)"
  read -r file_time file_kib <<<"$(best "$out" "$tarken" --store "$store" print "$document" --output "$out")"
  mkdir -p "$spool"
  read -r dd_spool_time _ <<<"$(best "$spool/copy" dd if="$document" of="$spool/copy" bs=1M conv=fsync)"
  read -r spool_time spool_kib <<<"$(best "$spool" "$tarken" --store "$store" print "$document")"

  label="$mib MiB"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "cat > /dev/null" "$null_cat_time" "$(mibps "$size_mib" "$null_cat_time")" "-"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "tarken print --output - > /dev/null" "$null_time" "$(mibps "$size_mib" "$null_time")" "$null_kib"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "cat > FILE" "$cat_time" "$(mibps "$size_mib" "$cat_time")" "$cat_kib"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "dd bs=1M conv=fsync > FILE" "$dd_time" "$(mibps "$size_mib" "$dd_time")" "$dd_kib"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "tarken print --output FILE" "$file_time" "$(mibps "$size_mib" "$file_time")" "$file_kib"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "dd bs=1M conv=fsync > spool dir" "$dd_spool_time" "$(mibps "$size_mib" "$dd_spool_time")" "-"
  printf '%-8s %-36s %10.3f %10s %12s\n' "$label" "tarken print (spool directory)" "$spool_time" "$(mibps "$size_mib" "$spool_time")" "$spool_kib"
  printf '%-8s ratios: --output FILE %s of cat, %s of dd+fsync; spool directory %s of dd+fsync;' \
    "$label" "$(ratio "$cat_time" "$file_time")" "$(ratio "$dd_time" "$file_time")" \
    "$(ratio "$dd_spool_time" "$spool_time")"
  printf ' to /dev/null %s of cat\n' "$(ratio "$null_cat_time" "$null_time")"
  rm -f "$document"
done
