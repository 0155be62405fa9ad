#!/usr/bin/env bash
# Installs what is needed, builds tarken and runs its main job on the default settings store and
# the printer's spool directory: prints an example document and shows the ticket lines that the
# plug-in put into the spooled job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
./build/bin/tarken options show
job=$(./build/bin/tarken print examples/letter.ps)
echo "spooled: $job"
grep -a '^%%TARKEN: ' "$job"
