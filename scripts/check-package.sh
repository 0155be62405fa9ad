#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages (debian/) as a distribution would, from a copy of the tree, and checks
# them as a user gets them: lintian finds no error, and each of its warnings is one that
# docs/packaging.md explains; apt installs them with their dependencies; the installed programs run
# from their installed paths with the source tree hidden and the package's build tree gone; the
# package's autopkgtest (debian/tests/) passes against the installed packages; then everything the
# install brought is purged (tarken naming a queue that needs its filter as it goes), so the
# machine's packages are as they were. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd -P)
fail() { echo "check-package: $*" >&2; exit 1; }

bash scripts/install-dependencies.sh packaging
# The package's version is the project's and the packaging's revision (0.1.0-1); the programs show
# the project's.
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
project_version=$(sed -n 's/^project(tarken VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ "${version%-*}" = "$project_version" ] ||
  fail "debian/changelog is at version $version, CMakeLists.txt's project() at $project_version"
packages=(tarken tarken-properties tarken-printer-app)
# Every package that dpkg knows as more than a name, with its state and version.
installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' | grep -v '^un' | sort; }
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^[ir]'; then
    fail "$package is installed already; purge it first, so that this check can leave the machine as it was"
  fi
done

work=$(mktemp -d)
chmod 755 "$work"
before="$work/packages-before"
installed_packages >"$before"
# Purges every package that was not installed before: the packages and what apt brought for them.
purge_brought() {
  local brought
  brought=$(comm -13 <(awk '$1 == "ii" {print $2}' "$before") <(installed_packages | awk '$1 == "ii" {print $2}'))
  [ -n "$brought" ] || return 0
  # shellcheck disable=SC2086 # one package name a word
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y $brought >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; echo "check-package: could not purge" $brought >&2; return 1; }
}
# Whatever happens, the machine's packages are put back.
trap 'purge_brought; rm -rf "$work"' EXIT

echo "check-package: building the packages of tarken $version; progress in $work/build.log"
mkdir "$work/tarken"
git ls-files --cached --others --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$work/tarken"
if ! (cd "$work/tarken" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b -Pnocheck) \
     >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log" >&2
  fail "dpkg-buildpackage failed"
fi
rm -rf "$work/tarken"
debs=()
for package in "${packages[@]}"; do debs+=("$work/${package}_${version}_$(dpkg --print-architecture).deb"); done

# lintian: no error, and no warning that the packaging notes do not explain.
lintian --fail-on error --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
while read -r tag; do
  grep -q -- "\`$tag\`" docs/packaging.md || { cat "$work/lintian.log" >&2; fail "lintian warns $tag, which docs/packaging.md does not explain"; }
done < <(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$work/lintian.log" | sort -u)

echo "check-package: installing ${debs[*]##*/} with apt"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${debs[@]}" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt could not install the packages"; }

# The installed programs, as a user runs them, in a mount namespace where the source tree is an
# empty folder: nothing they load or read may come from it.
run_installed() {
  set -euo pipefail
  fail() { echo "check-package: $*" >&2; exit 1; }
  mount -t tmpfs -o ro tarken-source-hidden "$source_dir"
  cd /
  export HOME="$work/home" TARKEN_STORE="$work/home/settings.db" QT_QPA_PLATFORM=offscreen
  unset LD_LIBRARY_PATH TARKEN_PLUGIN XDG_DATA_HOME
  mkdir -p "$HOME"
  [ "$(command -v tarken)" = /usr/bin/tarken ] || fail "tarken is not /usr/bin/tarken"
  filter=/usr/lib/cups/filter/tarken-cups-filter
  for program in /usr/bin/tarken /usr/bin/tarken-properties "$filter"; do
    shown=$("$program" --version)
    [ "$shown" = "${program##*/} $project_version" ] || fail "$program --version shows '$shown', not $project_version"
  done
  letter=/usr/share/doc/tarken/examples/letter.ps
  tarken print --output "$work/letter.job" "$letter" >/dev/null
  grep -a -q '^%%TARKEN: ' "$work/letter.job" || fail "tarken print put no ticket into $letter"
  tarken about >/dev/null
  for document in $(grep -oh '/usr/share/doc/tarken/docs/[A-Za-z0-9_.-]*\.md' /usr/share/man/man*/tarken*); do
    [ -f "$document" ] || fail "a manual page cites $document, which the packages do not install"
  done
  tarken ppd --output "$work/copier.ppd"
  grep -q '^\*cupsFilter2: ".* 0 tarken-cups-filter"' "$work/copier.ppd" || fail "the installed PPD does not name tarken-cups-filter"
  cmp -s "$work/copier.ppd" /usr/share/ppd/tarken/tarken-copier-10.ppd ||
    fail "the installed description of model 10 is not what tarken ppd writes"
  PPD="$work/copier.ppd" "$filter" 1 "$(id -un)" letter 1 ColorModel=Gray "$letter" >"$work/filtered.job" 2>"$work/filter.err" ||
    { cat "$work/filter.err" >&2; fail "$filter failed"; }
  grep -a -q '^%%TARKEN: ColorModel Gray' "$work/filtered.job" || fail "$filter put no ticket with the job's option"
  [ "$(tarken-printer-app --version)" = "$project_version" ] ||
    fail "tarken-printer-app --version is not $project_version"
  tarken-properties --screenshot "$work/screenshots" >/dev/null
  pictures=("$work"/screenshots/*.png)
  [ -s "${pictures[0]}" ] || fail "tarken-properties --screenshot made no picture"
  desktop-file-validate /usr/share/applications/org.tarken.Properties.desktop
  appstreamcli validate --no-net /usr/share/metainfo/org.tarken.Properties.metainfo.xml >/dev/null ||
    fail "the installed metainfo is not valid"
  echo "check-package: the installed programs run: $(tarken --version), ${#pictures[@]} pages pictured"
}
export source_dir work project_version
unshare --mount --propagation private bash -c "$(declare -f run_installed); run_installed"

# The package's own tests, as a distribution's CI runs them on the installed packages: from a tree
# of what the tests need of the source, the package's debian/ folder and the private print server
# that they start.
mkdir -p "$work/tests-tree/scripts"
cp -a debian "$work/tests-tree/"
cp -a scripts/private-print-server.sh "$work/tests-tree/scripts/"
echo "check-package: running the autopkgtest; its log is in $work/autopkgtest.log"
autopkgtest --no-built-binaries --output-dir "$work/autopkgtest" "$work/tests-tree/" -- null \
  >"$work/autopkgtest.log" 2>&1 || { cat "$work/autopkgtest.log" >&2; fail "the autopkgtest failed"; }
grep -q '^print-service *PASS' "$work/autopkgtest.log" ||
  { cat "$work/autopkgtest.log" >&2; fail "the autopkgtest print-service did not pass"; }
grep '^print-service: ' "$work/autopkgtest.log" | tail -n 1

# Purged as by an administrator whose print server has a tarken queue, in a mount namespace where
# the server's configuration is a folder holding that queue's printer description alone: the
# package names the queue, whose jobs would fail without the filter.
purge_planted() {
  set -euo pipefail
  mount -t tmpfs tarken-planted-cups /etc/cups
  mkdir /etc/cups/ppd
  printf '*PPD-Adobe: "4.3"\n*cupsFilter2: "%s 0 tarken-cups-filter"\n' \
    'application/vnd.cups-postscript application/vnd.cups-postscript' >/etc/cups/ppd/copier.ppd
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y "${packages[@]}"
}
export packages_list="${packages[*]}"
removal=$(unshare --mount --propagation private bash -c \
  "packages=(\$packages_list); $(declare -f purge_planted); purge_planted" 2>&1) ||
  { echo "$removal" >&2; fail "apt could not purge ${packages[*]}"; }
removal=${removal//$'\r'/}  # dpkg ends the lines of a script's output with CR LF
grep -q "fails without tarken's filter: copier\$" <<<"$removal" ||
  { echo "$removal" >&2; fail "purging tarken did not name the queue that needs its filter"; }
purge_brought || fail "apt could not purge the packages"
installed_packages | diff "$before" - >&2 || fail "the machine's packages are not as they were before the install"
for leftover in /usr/bin/tarken /usr/bin/tarken-properties /usr/bin/tarken-printer-app /usr/share/ppd/tarken \
                /usr/lib/cups/filter/tarken-cups-filter \
                "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tarken" /usr/share/doc/tarken; do
  [ ! -e "$leftover" ] || fail "$leftover is still there after the purge"
done
echo "check-package: built, checked with lintian, installed, ran, tested and purged tarken $version"
