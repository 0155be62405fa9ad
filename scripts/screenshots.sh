#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Regenerates the pictures of the property sheet in docs/screenshots/, without a display: every
# page of the default printer (model 10) as it opens on a fresh store, and one picture of each
# template that only the other models use, and the option-conflict dialog.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
bin=${BUILD_DIR:-build}/bin
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Only the sheet's pictures: the folder holds others' too (the printer application's page).
rm -f docs/screenshots/[0-9]-*.png docs/screenshots/template-*.png docs/screenshots/conflict-dialog.png
"$bin/tarken-properties" --store "$scratch/settings.db" --screenshot docs/screenshots

# Template, the model that shows it, and its page's place on that model's sheet.
while read -r template model page; do
  printer="Copier model $model"
  "$bin/tarken" --store "$scratch/$template.db" printers add "$printer" --model "$model"
  "$bin/tarken-properties" --store "$scratch/$template.db" --printer "$printer" --screenshot "$scratch/$template"
  cp "$scratch/$template/$page"-*.png "docs/screenshots/template-$template.png"
done <<'TABLE'
123 1 1
108 1 3
110 1 4
103 2 4
111 3 4
118 9 4
TABLE
# The option-conflict dialog that OK opens on a record that breaks the staple rule.
"$bin/tarken" --store "$scratch/conflict.db" options set --raw StaplePosition=1 2>/dev/null
"$bin/tarken-properties" --store "$scratch/conflict.db" --screenshot "$scratch/conflict" conflict ok ok
cp "$scratch/conflict/conflict-1.png" docs/screenshots/conflict-dialog.png
ls docs/screenshots
