#!/usr/bin/env bash
# Regenerates the pictures of the property sheet in docs/screenshots/: every page of the default
# printer (model 10) as it opens on a fresh store, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT

rm -f docs/screenshots/*.png
"$build_dir/bin/tarken-properties" --store "$store/settings.db" --screenshot docs/screenshots
ls docs/screenshots
