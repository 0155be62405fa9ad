#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is needed, builds tarken (into BUILD_DIR, default build/) and runs its main job on
# the default settings store: prints an example document to the local printer "Tarken Demo" and
# shows the ticket lines that the plug-in put into the spooled job. The printer is local and named
# by a name that no print server queue can have (it holds spaces), so the job goes into its spool
# folder whatever queues the machine has and whichever is lp's default: nothing is ever sent to a
# copier.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
tarken="${BUILD_DIR:-build}/bin/tarken"
printer="Tarken Demo"
# Added the first time, for the build's copier model; later runs print with the options it keeps.
"$tarken" -d "$printer" ticket >/dev/null 2>&1 || "$tarken" printers add "$printer"
job=$("$tarken" -d "$printer" print examples/letter.ps)
if [ ! -f "$job" ]; then
  echo "demo: tarken print did not name a job in the spool folder: $job" >&2
  exit 1
fi
echo "Printed examples/letter.ps with the stored options of the local printer '$printer' into its spool folder:"
echo "  $job"
echo "The job ticket that the plug-in put into the job:"
grep -a '^%%TARKEN: ' "$job"
echo "Next: $tarken -d '$printer' options list (the options and their choices), $tarken --help"
