# SPDX-License-Identifier: Apache-2.0
# A private print server (cupsd) for the scripts that need one, sourced by them: its own
# configuration and folders under a root folder, listening only where the caller says, a default
# policy that asks nobody to log in (so that lpadmin works unprivileged too), stopped by its
# process id. Plain sh, so that the package's own test sources it as the bash scripts do.
#
#   start_private_print_server ROOT ADDRESS [LISTEN...]
#
# makes ROOT/etc/ppd, spool, tmp, cache, state and log, writes ROOT/etc/cups-files.conf and
# ROOT/etc/cupsd.conf (Listen ADDRESS and each further LISTEN), starts cupsd in the background,
# its output in ROOT/log/server, sets private_print_server_pid, and waits until the server answers
# at ADDRESS (a socket path or HOST:PORT); it prints why and returns 1 when it does not within
# 10 s. The lines of $PRIVATE_PRINT_SERVER_FILES and $PRIVATE_PRINT_SERVER_CONF are added to
# cups-files.conf and cupsd.conf (a ServerBin, a LogLevel, ...).
#
#   stop_private_print_server
#
# ends the server that start_private_print_server started, if any, and waits for it.

private_print_server_pid=

start_private_print_server() {
  _root=$1 _address=$2
  shift 2
  mkdir -p "$_root/etc/ppd" "$_root/spool" "$_root/tmp" "$_root/cache" "$_root/state" "$_root/log"
  chmod 1777 "$_root/tmp"
  cat >"$_root/etc/cups-files.conf" <<EOF
ServerRoot $_root/etc
RequestRoot $_root/spool
TempDir $_root/tmp
CacheDir $_root/cache
StateDir $_root/state
AccessLog $_root/log/access_log
ErrorLog $_root/log/error_log
PageLog $_root/log/page_log
Printcap $_root/etc/printcap
FileDevice Yes
Sandboxing Relaxed
${PRIVATE_PRINT_SERVER_FILES:-}
EOF
  {
    echo "Listen $_address"
    for _listen in "$@"; do echo "Listen $_listen"; done
    cat <<EOF
Browsing No
WebInterface No
DefaultAuthType None
IdleExitTimeout 0
${PRIVATE_PRINT_SERVER_CONF:-}
<Location />
  Order allow,deny
  Allow from 127.0.0.1
  Allow from localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  } >"$_root/etc/cupsd.conf"
  cupsd -f -c "$_root/etc/cupsd.conf" -s "$_root/etc/cups-files.conf" >"$_root/log/server" 2>&1 &
  private_print_server_pid=$!
  _tries=0
  until CUPS_SERVER=$_address lpstat -r 2>/dev/null | grep -q 'is running'; do
    _tries=$((_tries + 1))
    if [ "$_tries" -ge 500 ]; then
      echo "the private print server did not start: $(cat "$_root/log/server" "$_root/log/error_log" 2>/dev/null)" >&2
      return 1
    fi
    sleep 0.02
  done
}

stop_private_print_server() {
  [ -n "$private_print_server_pid" ] || return 0
  kill "$private_print_server_pid" 2>/dev/null || true
  wait "$private_print_server_pid" 2>/dev/null || true
  private_print_server_pid=
}
