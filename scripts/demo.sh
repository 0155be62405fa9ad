#!/usr/bin/env bash
# Installs what is needed, builds tarken and runs its main job on the default settings store:
# the stored options of the default printer, then the job ticket they give.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
./build/bin/tarken options show
./build/bin/tarken ticket
