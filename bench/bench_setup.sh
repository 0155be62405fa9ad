# SPDX-License-Identifier: Apache-2.0
# What the scripts that time `tarken` share, sourced by them: `bench_setup RUNS_DEFAULT "$@"` moves
# to the top of the tree and sets build_dir (the script's first argument, default build), tarken
# (its program), rounds ($ROUNDS, default 5) and runs ($RUNS, default RUNS_DEFAULT), and stops
# when the program has not been built.
bench_setup() {
  cd "$(dirname "$0")/.."
  build_dir=${2:-build}
  tarken=$build_dir/bin/tarken
  rounds=${ROUNDS:-5}
  runs=${RUNS:-$1}
  [ -x "$tarken" ] || { echo "no $tarken: build first (scripts/build.sh)" >&2; exit 1; }
}
