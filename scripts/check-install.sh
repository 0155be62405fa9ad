#!/usr/bin/env bash
# Installs a built tree (BUILD_DIR, the first argument) into a fresh temporary prefix, moves the
# prefix elsewhere to show that nothing depends on where it was installed, and runs the installed
# tarken on a store of its own: --version, an example printed to standard output, about, a queue
# command against no server, and the property-sheet window's and the print service filter's start.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?usage: check-install.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/installed" >"$work/install.log"
mv "$work/installed" "$work/moved"
prefix="$work/moved"
for file in bin/tarken bin/tarken-properties share/man/man1/tarken.1 share/man/man1/tarken-properties.1 \
            share/bash-completion/completions/tarken share/zsh/vendor-completions/_tarken \
            share/fish/vendor_completions.d/tarken.fish \
            share/doc/tarken/examples/letter.ps; do
  [ -e "$prefix/$file" ] || { echo "check-install: $file was not installed" >&2; exit 1; }
done

export TARKEN_STORE="$work/settings.db" HOME="$work/home" XDG_STATE_HOME="$work/state"
unset LD_LIBRARY_PATH TARKEN_PLUGIN
tarken="$prefix/bin/tarken"
"$tarken" --version
"$tarken" print --output - "$prefix/share/doc/tarken/examples/letter.ps" | grep -a -c '^%%TARKEN: ' >/dev/null
"$tarken" about
QT_QPA_PLATFORM=offscreen "$prefix/bin/tarken-properties" --help >/dev/null
# The installed printer description names the installed filter, which finds every library it needs.
filter=$("$tarken" ppd | sed -n 's/^\*cupsFilter2: ".* 0 \(.*\)"$/\1/p')
case $filter in
  "$prefix"/*) ;;
  *) echo "check-install: the installed PPD names the filter '$filter', outside $prefix" >&2; exit 1 ;;
esac
[ -x "$filter" ] || { echo "check-install: $filter was not installed" >&2; exit 1; }
if ldd "$filter" | grep -q 'not found'; then
  echo "check-install: $filter lacks libraries:" >&2; ldd "$filter" | grep 'not found' >&2; exit 1
fi
# The queue commands load the print service library from the installed libraries' folder; with no
# server to answer, the server's failure shows, not the library's.
if readelf -d "$tarken" | grep -q 'NEEDED.*libcups'; then
  echo "check-install: $tarken links libcups, which only its print service library should" >&2; exit 1
fi
status=0
CUPS_SERVER="$work/no-server.sock" "$tarken" queue remove no-such-queue 2>"$work/queue.err" || status=$?
if [ "$status" -ne 1 ] || ! grep -q 'cannot reach the print server' "$work/queue.err"; then
  echo "check-install: tarken queue remove without a server exited with $status, not 1 for the server:" >&2
  cat "$work/queue.err" >&2; exit 1
fi
echo "check-install: the installed tarken runs from $prefix"
