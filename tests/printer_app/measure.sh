#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Measures tarken-printer-app of a build on loopback: the time from its start until it takes IPP
# requests, the time per job (PostScript and PDF, sent back to back by one client), and its
# resident memory over three rounds of jobs. Fails when the memory after the third round is more
# than GROWTH_LIMIT_KB above what it was after the second: memory must stay flat. Each is taken
# once the application has forgotten the completed jobs beyond the 100 it keeps (PAPPL forgets
# jobs completed more than a minute ago; FORGET_SECONDS waits for that), so the script takes
# about four minutes.
#
#   bash tests/printer_app/measure.sh [BUILD_DIR] [JOBS]     (defaults: build, 600 a round)
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${1:-build}
jobs=${2:-600}
growth_limit_kb=${GROWTH_LIMIT_KB:-1024}
forget_seconds=${FORGET_SECONDS:-75}
app="$PWD/$build_dir/bin/tarken-printer-app"
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export HOME="$work/home" TMPDIR="$work" RUNTIME_DIRECTORY="$work/run"
mkdir -p "$HOME" "$work/out"
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }

started=$(now_ms)
"$app" server -o server-port="$port" -o state-directory="$work/state" -o log-file="$work/log" -o log-level=info \
  -o file-device-folder="$work/out" 2>"$work/messages" &
pid=$!
until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do sleep 0.002; done
ready=$(now_ms)
echo "start to IPP-ready: $((ready - started)) ms, $(rss_kb) kB resident"

"$app" add -d copier -m tarken-copier-10 -v "file://$work/out" >/dev/null
uri="ipp://localhost:$port/ipp/print/copier"


# Sends COUNT jobs of FILE with one client, back to back, and waits until none is left.
run_jobs() {
  local file=$1 count=$2 i
  for ((i = 0; i < count; i++)); do sed -n '/^{/,/^}/p;/^}/q' tests/printer_app/print-plain.test; done >"$work/jobs.test"
  ipptool -f "$file" -d jobname=job "$uri" "$work/jobs.test" >/dev/null
  ipptool "$uri" tests/printer_app/wait-until-idle.test >/dev/null
}

# One round: JOBS PostScript jobs, then a third as many PDF jobs, then the wait until the
# application has forgotten them; prints the times and the resident memory.
round() {
  local name file count begin end
  for kind in "PostScript examples/letter.ps" "PDF tests/printer_app/letter.pdf"; do
    read -r name file <<<"$kind"
    count=$jobs
    [ "$name" = PDF ] && count=$((jobs / 3))
    begin=$(now_ms)
    run_jobs "$file" "$count"
    end=$(now_ms)
    echo "  $name: $count jobs in $((end - begin)) ms, $(( (end - begin) * 1000 / count )) us a job, $(rss_kb) kB resident"
  done
  sleep "$forget_seconds"
  echo "  once it has forgotten the older jobs: $(rss_kb) kB resident"
}

# The first round grows the allocator's arenas for the threads that PAPPL runs jobs on; the
# rounds after it must not grow the memory any more.
for ((r = 1; r <= 3; r++)); do
  echo "round $r:"
  round
  [ "$r" -eq 2 ] && second_rss=$(rss_kb)
done
final_rss=$(rss_kb)
growth=$((final_rss - second_rss))
echo "memory growth from the second round to the third: $growth kB (limit $growth_limit_kb kB)"
if [ "$growth" -gt "$growth_limit_kb" ]; then
  echo "measure: the printer application's memory grew by $growth kB in a round of jobs" >&2
  exit 1
fi
