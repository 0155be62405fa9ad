#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What tarken's commands that talk to the print server cost against CUPS's own clients, in one run,
# on a private print server (cupsd on loopback, its own configuration in a temporary folder, its
# queues disabled so that no job prints):
#   print one page to a queue            tarken -d Q print   against   lp -d Q
#   the ticket of the default printer    tarken ticket, with 0, 1, 10 and 100 queues on the server
#   the list of printers                 tarken printers list   against   lpstat -p, 1, 10, 100 queues
#   a named queue's ticket               tarken -d Q ticket, 1, 10, 100 queues
#   a local printer's ticket             tarken -d Desk ticket with the server there, and without one
# Each figure is milliseconds of wall time per run, the median (and best) of ROUNDS rounds of RUNS
# runs, the commands of a row taking turns within each round. The machine may be shared: compare
# the ratios, which come from the same rounds.
#
# usage: bench/queue_costs.sh [BUILD_DIR]    (default: build; ROUNDS=5 RUNS=20)
# Needs cupsd and the CUPS clients (Debian: cups-daemon, cups-client).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
TARKEN=$(realpath "$build_dir/bin/tarken")
rounds=${ROUNDS:-5}
runs=${RUNS:-20}
[ -x "$TARKEN" ] || { echo "no $TARKEN: build first (scripts/build.sh)" >&2; exit 1; }
for program in cupsd lp lpstat lpadmin cupsdisable cancel; do
  command -v "$program" > /dev/null || { echo "needs $program (Debian: cups-daemon, cups-client)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-queue-costs-XXXXXX")
. scripts/private-print-server.sh
trap 'stop_private_print_server; rm -rf "$work"' EXIT

# The private server: the system's programs, the build's filter among its filters.
root=$work/server
mkdir -p "$work/home" "$work/client" "$root/serverbin/filter"
system_bin=$(cups-config --serverbin 2> /dev/null || echo /usr/lib/cups)
for entry in "$system_bin"/*; do [ "$(basename "$entry")" = filter ] || ln -s "$entry" "$root/serverbin/"; done
for entry in "$system_bin"/filter/*; do
  [ "$(basename "$entry")" = tarken-cups-filter ] || ln -s "$entry" "$root/serverbin/filter/"
done
ln -s "$(realpath "$build_dir/bin/tarken-cups-filter")" "$root/serverbin/filter/tarken-cups-filter"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
PRIVATE_PRINT_SERVER_FILES="ServerBin $root/serverbin" PRIVATE_PRINT_SERVER_CONF="LogLevel warn
MaxJobs 0" start_private_print_server "$root" "$root/cups.sock" "127.0.0.1:$port"
export HOME=$work/home CUPS_SERVERROOT=$work/client CUPS_SERVER=localhost:$port
unset LPDEST PRINTER

store=$work/settings.db
document=$work/page.ps
printf '%%!PS-Adobe-3.0\n%%%%Pages: 1\n%%%%EndComments\n%%%%Page: 1 1\nshowpage\n%%%%EOF\n' > "$document"
tarken() { "$TARKEN" --store "$store" "$@"; }
tarken printers add Desk > /dev/null
tarken ticket > /dev/null

queues=0
# Makes queues q1 .. qN, disabled: they take jobs and print none.
grow_to() {
  while ((queues < $1)); do
    queues=$((queues + 1))
    tarken queue add "q$queues" --device file:///dev/null --model 10 > /dev/null 2>&1
    cupsdisable "q$queues"
  done
}

# Milliseconds per run of the command, over $runs runs from this shell.
per_run() {
  local start end
  start=$(date +%s%N)
  for ((run = 0; run < runs; run++)); do "$@" > /dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v runs="$runs" 'BEGIN { printf "%.2f\n", ns / runs / 1e6 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

# One row: a label, then NAME COMMAND pairs, each COMMAND a string for eval; prints each command's
# median (best) and the first command's median over each other's.
row() {
  local label=$1
  shift
  local -a names=() commands=()
  while (($#)); do
    names+=("$1") commands+=("$2")
    shift 2
  done
  local -A times=()
  # Once each, untimed: the server's caches and the page cache are warm for every figure.
  for i in "${!commands[@]}"; do eval "${commands[$i]}" > /dev/null; done
  for ((round = 0; round < rounds; round++)); do
    for i in "${!commands[@]}"; do times[$i]+="$(per_run eval "${commands[$i]}") "; done
  done
  printf '%-34s' "$label"
  local first
  for i in "${!commands[@]}"; do
    # shellcheck disable=SC2086
    local m b
    m=$(median ${times[$i]}) b=$(best ${times[$i]})
    [ "$i" = 0 ] && first=$m
    printf '  %s %s ms (%s)' "${names[$i]}" "$m" "$b"
    [ "$i" = 0 ] || awk -v a="$first" -v b="$m" 'BEGIN { printf " [%.2fx]", a / b }'
  done
  printf '\n'
}

echo "rounds $rounds of $runs runs; wall time per run, median (best); [tarken over the other]"
row "ticket, 0 queues" tarken 'tarken ticket'
grow_to 1
tarken -d q1 ticket > /dev/null
row "print one page to a queue" tarken 'tarken -d q1 print "$document"' lp 'lp -d q1 "$document"'
for count in 1 10 100; do
  grow_to "$count"
  row "ticket, $count queue(s)" tarken 'tarken ticket'
  row "ticket -d q1, $count queue(s)" tarken 'tarken -d q1 ticket'
  row "printers list, $count queue(s)" tarken 'tarken printers list' lpstat 'lpstat -p'
done
row "ticket -d Desk (a local printer)" 'server there' 'tarken -d Desk ticket' \
  'no server' 'env -u CUPS_SERVER "$TARKEN" --store "$store" -d Desk ticket'
cancel -a > /dev/null 2>&1 || true
