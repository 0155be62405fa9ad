#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is needed, builds tarken and runs its main job on the default settings store and
# the printer's spool directory: prints an example document and shows the ticket lines that the
# plug-in put into the spooled job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
job=$(./build/bin/tarken print examples/letter.ps)
echo "Printed examples/letter.ps with the default printer's stored options into its spool folder:"
echo "  $job"
echo "The job ticket that the plug-in put into the job:"
grep -a '^%%TARKEN: ' "$job"
echo "Next: ./build/bin/tarken options list (the options and their choices), ./build/bin/tarken --help"
