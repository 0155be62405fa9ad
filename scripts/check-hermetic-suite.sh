#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the whole test suite (scripts/test.sh) around the state of a user and of a machine that it
# must leave alone, and fails unless the suite passes and leaves that state byte for byte:
#
# - a user's home (HOME, with XDG_* unset) holding ~/.cups/lpoptions that makes a tarken queue the
#   user's default with options of their own, a settings store and the window's memory;
# - a temporary folder (TMPDIR) that must hold nothing afterwards but the tests' port locks;
# - where unshare may make a private mount and network namespace (as root): tarken's filter
#   "installed" in the system's filter folder, one that fails every job, and a print server on
#   CUPS's own socket (/run/cups/cups.sock) and port 631 whose default destination is a tarken
#   queue. The suite must send that queue no job and leave /run with nothing new.
#
# BUILD_DIR, BUILD_TYPE, WERROR and the other variables of scripts/build.sh apply.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "check-hermetic-suite: $*" >&2; exit 1; }

bash scripts/install-dependencies.sh
bash scripts/build.sh
build_dir=$(cd "${BUILD_DIR:-build}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarken-hermetic-XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# The user's state: a default tarken queue in lpoptions, a store with a change, the window's memory.
home="$work/home"
mkdir -p "$home/.cups" "$home/.config/tarken" "$work/tmp"
chmod 1777 "$work/tmp"
printf 'Default copier\nDest copier ColorModel=Gray Gamma=2\n' >"$home/.cups/lpoptions"
printf 'printer=copier\n' >"$home/.config/tarken/tarken-properties.conf"
HOME="$home" XDG_DATA_HOME= CUPS_SERVER="$work/no-server" "$build_dir/bin/tarken" options set ColorModel=Gray
[ -s "$home/.local/share/tarken/settings.db" ] || fail "the planted settings store is not where tarken keeps it"

# Every file under the folders, with its kind, mode, size and contents' digest.
fingerprint() {
  local folder
  for folder in "$@"; do
    [ -e "$folder" ] || { echo "$folder absent"; continue; }
    find "$folder" -printf '%p %y %m %s\n' | LC_ALL=C sort
    find "$folder" -type f -readable -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
  done
}

# In the namespace: the filter and the server planted, the suite run, what it left checked.
run_in_namespace() {
  set -euo pipefail
  fail() { echo "check-hermetic-suite: $*" >&2; exit 1; }
  ip link set lo up
  mount -t tmpfs -o mode=755 tarken-private-run /run
  # The system's filters with tarken's "installed" among them.
  local serverbin filters server="$work/server"
  serverbin=$(cups-config --serverbin)
  filters="$work/filters"
  cp -a "$serverbin/filter" "$filters"
  printf '#!/bin/sh\necho "ERROR: the installed tarken-cups-filter ran, not the build'"'"'s" >&2\nexit 1\n' \
    >"$filters/tarken-cups-filter"
  chmod 755 "$filters/tarken-cups-filter"
  mount --bind "$filters" "$serverbin/filter"
  mkdir -p /run/cups
  . scripts/private-print-server.sh
  trap stop_private_print_server EXIT
  start_private_print_server "$server" /run/cups/cups.sock 127.0.0.1:631 || fail "no planted print server"
  "$build_dir/bin/tarken" ppd --model 10 --output "$work/copier.ppd"
  local own=(env CUPS_SERVER=/run/cups/cups.sock)
  "${own[@]}" lpadmin -p copier -E -v file:///dev/null -P "$work/copier.ppd" 2>/dev/null
  "${own[@]}" lpadmin -d copier
  [ "$("${own[@]}" lpstat -d)" = "system default destination: copier" ] ||
    fail "the planted queue is not the default: $("${own[@]}" lpstat -d)"
  fingerprint "$serverbin/filter" "$server/etc/ppd" >"$work/server-before"
  find /run -mindepth 1 -printf '%p\n' | LC_ALL=C sort >"$work/run-before"

  local status=0
  bash scripts/test.sh || status=$?

  fingerprint "$serverbin/filter" "$server/etc/ppd" >"$work/server-after"
  diff "$work/server-before" "$work/server-after" >&2 || fail "the suite changed the installed filter or the queue"
  find /run -mindepth 1 -printf '%p\n' | LC_ALL=C sort | diff "$work/run-before" - >&2 ||
    fail "the suite left files in /run"
  local jobs
  jobs=$("${own[@]}" lpstat -W all -o)
  [ -z "$jobs" ] || fail "the suite sent jobs to the machine's print server: $jobs"
  return "$status"
}

# The user's home, and the client files of the machine that a root's lpoptions would write.
machine_client=(/etc/cups/lpoptions /etc/cups/client.conf)
fingerprint "$home" "${machine_client[@]}" >"$work/before"
export HOME="$home" TMPDIR="$work/tmp" work build_dir
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME CUPS_SERVER CUPS_SERVERROOT PRINTER LPDEST \
  TARKEN_STORE TARKEN_TEST_SHARED_TMPDIR
status=0
if [ "$(id -u)" -eq 0 ] && unshare --mount --net --propagation private true 2>/dev/null; then
  echo "check-hermetic-suite: the suite with a user's lpoptions, an installed filter and a print server on CUPS's socket"
  unshare --mount --net --propagation private bash -c "$(declare -f fingerprint run_in_namespace); run_in_namespace" ||
    status=$?
else
  echo "check-hermetic-suite: the suite with a user's lpoptions (no private namespace here for a planted print server)"
  bash scripts/test.sh || status=$?
fi
fingerprint "$home" "${machine_client[@]}" >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the suite changed the user's home or the machine's client files"
left=$(find "$work/tmp" -mindepth 1 -maxdepth 1 ! -name tarken-test-ports)
[ -z "$left" ] || fail "the suite left in the temporary folder: $left"
[ "$status" -eq 0 ] || fail "the suite failed (status $status)"
echo "check-hermetic-suite: the suite passed and left the user's and the machine's state as it was"
