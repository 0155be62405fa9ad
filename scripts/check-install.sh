#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a built tree (BUILD_DIR, the first argument) into a fresh temporary prefix, moves the
# prefix elsewhere to show that nothing depends on where it was installed, and checks the layout:
# the files a user and a desktop look for, the documents the manual pages cite, the private libraries in LIBDIR/tarken and none in the
# public LIBDIR, and every installed program and library resolving its libraries inside the prefix
# or the system, never in the build tree. Then it runs the installed programs on a store of their
# own: each one's --version, an example printed to standard output, about, a queue command against
# no server, the printer descriptions, the property-sheet window's and the print service filter's start.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?usage: check-install.sh BUILD_DIR}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
libdir=$(cached CMAKE_INSTALL_LIBDIR)
filter_dir=$(cached TARKEN_CUPS_FILTER_DIR)
fail() { echo "check-install: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/installed" >"$work/install.log"
mv "$work/installed" "$work/moved"
prefix="$work/moved"
for file in bin/tarken bin/tarken-properties bin/tarken-printer-app "$filter_dir/tarken-cups-filter" \
            "$libdir/tarken/libtarken-host.so" "$libdir/tarken/libtarken-oem.so" \
            "$libdir/tarken/libtarken-print-service.so" \
            share/man/man1/tarken.1 share/man/man1/tarken-properties.1 share/man/man8/tarken-cups-filter.8 \
            share/man/man1/tarken-printer-app.1 lib/systemd/system/tarken-printer-app.service \
            share/bash-completion/completions/tarken share/zsh/vendor-completions/_tarken \
            share/fish/vendor_completions.d/tarken.fish \
            share/applications/org.tarken.Properties.desktop share/metainfo/org.tarken.Properties.metainfo.xml \
            share/icons/hicolor/scalable/apps/org.tarken.Properties.svg \
            share/icons/hicolor/48x48/apps/org.tarken.Properties.png \
            share/doc/tarken/LICENSE share/doc/tarken/NEWS share/doc/tarken/examples/letter.ps; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
# Every document that the installed manual pages cite is installed where they say.
cited=$(grep -oh 'doc/tarken/docs/[A-Za-z0-9_.-]*\.md' "$prefix"/share/man/man*/* | sort -u)
[ -n "$cited" ] || fail "the installed manual pages cite none of the installed documents"
for document in $cited; do
  [ -e "$prefix/share/$document" ] || fail "a manual page cites $document, which was not installed"
done
public=$(find "$prefix/$libdir" -maxdepth 1 -name '*.so*')
[ -z "$public" ] || fail "libraries in the public folder $libdir, not in $libdir/tarken: $public"

# Each ELF file's libraries, as the loader finds them: all found, none from the build or the source tree.
source_dir=$(pwd -P)
build_path=$(cd "$build_dir" && pwd -P)
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'^\x7fELF' || continue
  libraries=$(ldd "$file")
  if grep -q 'not found' <<<"$libraries"; then
    fail "${file#"$prefix"/} lacks libraries: $(grep 'not found' <<<"$libraries")"
  fi
  if grep -q -e "$build_path/" -e "$source_dir/" <<<"$libraries"; then
    fail "${file#"$prefix"/} takes libraries from the build tree: $libraries"
  fi
done < <(find "$prefix" -type f -print0)

export TARKEN_STORE="$work/settings.db" HOME="$work/home" XDG_STATE_HOME="$work/state"
unset LD_LIBRARY_PATH TARKEN_PLUGIN
tarken="$prefix/bin/tarken"
for program in bin/tarken bin/tarken-properties "$filter_dir/tarken-cups-filter"; do
  shown=$(QT_QPA_PLATFORM=offscreen "$prefix/$program" --version)
  [ "$shown" = "$(basename "$program") $version" ] || fail "$program --version shows '$shown', not the version $version"
done
"$tarken" print --output - "$prefix/share/doc/tarken/examples/letter.ps" | grep -a -c '^%%TARKEN: ' >/dev/null
"$tarken" about
[ "$("$prefix/bin/tarken-printer-app" --version)" = "$version" ] || fail "tarken-printer-app --version is not $version"
QT_QPA_PLATFORM=offscreen "$prefix/bin/tarken-properties" --help >/dev/null
# The installed printer descriptions, one per model where the print service's driver list finds
# them, and `tarken ppd`'s, name the filter by name; the installed filter finds every library it needs.
for model in 1 2 3 4 5 6 7 8 9 10 11; do
  ppd="$prefix/share/ppd/tarken/tarken-copier-$model.ppd"
  [ -s "$ppd" ] || fail "$ppd was not installed"
  grep -q "^\*cupsModelNumber: $model\$" "$ppd" || fail "$ppd is not model $model's"
done
cmp -s <("$tarken" ppd --model 10) "$prefix/share/ppd/tarken/tarken-copier-10.ppd" ||
  fail "the installed description of model 10 is not what tarken ppd writes"
# The filter by its name alone (CUPS finds it in its filter folder): PostScript from pstops, and PDF,
# which the filter renders with the print service's pdftops told the ticket's colour.
filter_lines=$(grep '^\*cupsFilter2:' "$prefix/share/ppd/tarken/tarken-copier-10.ppd")
expected_lines='*cupsFilter2: "application/vnd.cups-postscript application/vnd.cups-postscript 0 tarken-cups-filter"
*cupsFilter2: "application/vnd.cups-pdf application/vnd.cups-postscript 99 tarken-cups-filter"'
[ "$filter_lines" = "$expected_lines" ] || fail "the description's filter lines are $filter_lines"
filter="$prefix/lib/cups/filter/tarken-cups-filter"
[ -x "$filter" ] || fail "$filter was not installed"
# The queue commands load the print service library from the installed libraries' folder; with no
# server to answer, the server's failure shows, not the library's.
if readelf -d "$tarken" | grep -q 'NEEDED.*libcups'; then
  fail "$tarken links libcups, which only its print service library should"
fi
status=0
CUPS_SERVER="$work/no-server.sock" "$tarken" queue remove no-such-queue 2>"$work/queue.err" || status=$?
if [ "$status" -ne 1 ] || ! grep -q 'cannot reach the print server' "$work/queue.err"; then
  echo "check-install: tarken queue remove without a server exited with $status, not 1 for the server:" >&2
  cat "$work/queue.err" >&2; exit 1
fi
echo "check-install: the installed tarken runs from $prefix"
