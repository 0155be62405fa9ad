#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# tarken-printer-app under load, on loopback, in one run:
#   - ROUNDS rounds (default 10) of JOBS PostScript jobs (default 300) sent back to back by CLIENTS
#     clients at once (default 10), after one such round untimed, each round timed until no job is
#     left; the last round must take at least 0.8 times the first one's jobs a second (the state
#     and the completed jobs must not slow it down as they pile up);
#   - one client's jobs a second, each job sent and waited for until it completed (SINGLE jobs,
#     default 200, polled every millisecond), against ippeveprinter (CUPS's IPP Everywhere printer,
#     which prints one job at a time) with the same document and client, RUNS runs each (default 3)
#     taking turns, where it can serve (it needs a D-Bus system bus: a private one is started);
#     tarken's median must be at least ippeveprinter's.
# The printer sends its jobs to a file:// device in a temporary folder; ippeveprinter runs
# /bin/true for each. Prints the figures and exits 1 when a goal is missed.
#
#   bash bench/printer_app_load.sh [BUILD_DIR]      (default: build, an optimised build)
# Not part of the test suite: it sends some 3,000 jobs and takes a minute or two.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
app=$(realpath "$build_dir/bin/tarken-printer-app")
rounds=${ROUNDS:-10} jobs=${JOBS:-300} clients=${CLIENTS:-10} single=${SINGLE:-200} runs=${RUNS:-3}
document=$PWD/examples/letter.ps
[ -x "$app" ] || { echo "no $app: build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-bench-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" RUNTIME_DIRECTORY="$work/run"
mkdir -p "$HOME" "$work/out" "$work/pam"
printf 'auth required pam_permit.so\naccount required pam_permit.so\n' >"$work/pam/bench"
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
wait_port() { until (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; do sleep 0.01; done; }

# The ipptool tests: a Print-Job that does not wait, one that waits until its job completes, and
# the wait until the printer has no job left.
sed -n '/^{/,/^}/p;/^}/q' tests/printer_app/print-plain.test >"$work/send.test"
# The wait polls each millisecond: at the test's 50 ms both printers would show ipptool's interval.
sed -e 's/DELAY "0,0.05"/DELAY "0,0.001"/' -e 's/REPEAT-LIMIT 400/REPEAT-LIMIT 20000/' \
  tests/printer_app/print-plain.test >"$work/print-and-wait.test"
grep -q 'DELAY "0,0.001"' "$work/print-and-wait.test" || { echo "print-plain.test has no wait to shorten" >&2; exit 1; }
repeat() { local i; for ((i = 0; i < $2; i++)); do cat "$1"; done; }

port=$(free_port)
"$app" server -o server-port="$port" -o state-directory="$work/state" -o log-file="$work/log" \
  -o file-device-folder="$work/out" -o auth-service="$work/pam/bench" &
pids+=($!)
wait_port "$port"
"$app" add -d copier -m tarken-copier-10 -v "file://$work/out" >/dev/null
uri="ipp://localhost:$port/ipp/print/copier"

# One round: CLIENTS clients send JOBS/CLIENTS jobs each at once; prints jobs a second.
repeat "$work/send.test" $((jobs / clients)) >"$work/client.test"
round() {
  local begin end c waits=()
  begin=$(now_ms)
  for ((c = 0; c < clients; c++)); do
    ipptool -f "$document" -d jobname=load "$uri" "$work/client.test" >/dev/null &
    waits+=($!)
  done
  for c in "${waits[@]}"; do wait "$c" || { echo "a client failed" >&2; exit 1; }; done
  ipptool "$uri" tests/printer_app/wait-until-idle.test >/dev/null
  end=$(now_ms)
  echo $(( jobs * 1000 / (end - begin) ))
}
# One round first, untimed: a server that holds no completed jobs yet runs a round faster than it
# ever will again, once it keeps its hundred.
round >/dev/null
echo "$rounds rounds of $jobs jobs from $clients clients, after one untimed (jobs a second):"
first= last=
for ((r = 1; r <= rounds; r++)); do
  rate=$(round)
  [ -z "$first" ] && first=$rate
  last=$rate
  echo "  round $r: $rate"
done
failed=0
if (( last * 10 < first * 8 )); then
  echo "the last round ($last/s) is below 0.8 times the first ($first/s)" >&2
  failed=1
fi

# One client, each job waited for until it completed: RUNS runs (default 3) against each printer,
# taking turns, so that the machine's other work weighs on both alike; the medians are compared.
one_client() {
  local target=$1 begin end
  repeat "$work/print-and-wait.test" "$single" >"$work/single.test"
  begin=$(now_ms)
  ipptool -f "$document" -d jobname=single "$target" "$work/single.test" >/dev/null
  end=$(now_ms)
  echo $(( single * 1000 / (end - begin) ))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# ippeveprinter wants a D-Bus system bus; a private one serves it.
mkdir -p "$work/bus" "$work/ippeve"
cat >"$work/bus/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$work/bus/socket</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/>
<allow receive_sender="*"/></policy></busconfig>
CONF
eve_uri= no_comparison="ippeveprinter or dbus-daemon is missing: no comparison"
if command -v ippeveprinter >/dev/null && command -v dbus-daemon >/dev/null; then
  dbus-daemon --config-file="$work/bus/system.conf" --nofork --nopidfile 2>/dev/null &
  pids+=($!)
  until [ -S "$work/bus/socket" ]; do sleep 0.01; done
  eve_port=$(free_port)
  # -r off: it registers nothing over DNS-SD, which without avahi-daemon aborts it.
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus/socket" ippeveprinter -n localhost -p "$eve_port" -r off \
    -f application/postscript -c /bin/true -d "$work/ippeve" bench-printer >"$work/ippeve.log" 2>&1 &
  eve=$!
  pids+=("$eve")
  until (exec 3<>"/dev/tcp/127.0.0.1/$eve_port") 2>/dev/null || ! kill -0 "$eve" 2>/dev/null; do sleep 0.01; done
  if kill -0 "$eve" 2>/dev/null; then
    eve_uri="ipp://localhost:$eve_port/ipp/print"
  else
    no_comparison="ippeveprinter cannot serve here: $(tail -1 "$work/ippeve.log")"
  fi
fi

ours_runs=() theirs_runs=()
for ((r = 0; r < runs; r++)); do
  ours_runs+=("$(one_client "$uri")")
  [ -n "$eve_uri" ] && theirs_runs+=("$(one_client "$eve_uri")")
done
ours=$(median "${ours_runs[@]}")
echo "one client, $single jobs each waited for, jobs a second: tarken-printer-app ${ours_runs[*]} (median $ours)"
if [ -n "$eve_uri" ]; then
  theirs=$(median "${theirs_runs[@]}")
  echo "one client, $single jobs each waited for, jobs a second: ippeveprinter ${theirs_runs[*]} (median $theirs)"
  if (( ours < theirs )); then
    echo "tarken-printer-app ($ours/s) is slower than ippeveprinter ($theirs/s) for one client" >&2
    failed=1
  fi
else
  echo "$no_comparison"
fi
exit "$failed"
