#!/usr/bin/env bash
# Installs a built tree (BUILD_DIR, the first argument) into a fresh temporary prefix, moves the
# prefix elsewhere to show that nothing depends on where it was installed, and runs the installed
# tarken on a store of its own: --version, an example printed to standard output, about.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?usage: check-install.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/installed" >"$work/install.log"
mv "$work/installed" "$work/moved"
prefix="$work/moved"
for file in bin/tarken bin/tarken-properties share/man/man1/tarken.1 share/man/man1/tarken-properties.1 \
            share/bash-completion/completions/tarken \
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
echo "check-install: the installed tarken runs from $prefix"
