#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the system packages that building and testing tarken need, from Debian's archive; with
# the argument "packaging", also the tools that build, check and test its Debian packages
# (scripts/check-package.sh). Packages already installed are left alone, so a prepared machine does
# no network work.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config binutils time
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  qt6-base-dev fonts-dejavu-core
  clang libclang-rt-dev clang-format
  cups-daemon cups-client cups-ipp-utils libcups2-dev dbus-daemon
  desktop-file-utils appstream
  cups-core-drivers cups-filters ghostscript poppler-utils
  cups
  libpappl-dev libpam0g-dev zlib1g-dev curl chromium chromium-driver python3-selenium
  zsh fish
  iproute2
)
packaging_packages=(build-essential debhelper lintian autopkgtest)
[ "${1:-}" = packaging ] && packages+=("${packaging_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

run_as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
echo "Installing: ${missing[*]}"
run_as_root apt-get update
DEBIAN_FRONTEND=noninteractive run_as_root apt-get install -y --no-install-recommends "${missing[@]}"
