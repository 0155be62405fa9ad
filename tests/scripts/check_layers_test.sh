#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# scripts/check-layers.sh on small trees of its own: a tree that keeps to the layer table passes,
# and each planted fault is refused with its file, its line and the rule it breaks.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with one file per layer that includes only what its layer may.
make_tree() {
  local tree=$1
  mkdir -p "$tree"/{platform,abi,plugin,host,cli,docs}
  printf '#pragma once\n' >"$tree/platform/types.h"
  printf '#pragma once\n#include "platform/types.h"\n' >"$tree/abi/oem_session_block.h"
  printf '#include "plugin/oem_session.h"\n#include "abi/oem_session_block.h"\n' >"$tree/plugin/oem_session.cpp"
  printf '#pragma once\n#include "abi/oem_session_block.h"\n' >"$tree/plugin/oem_session.h"
  printf '#include "host/printer.h"\n\n#include <cups/cups.h>\n#include "abi/oem_session_block.h"\n' >"$tree/host/printer.cpp"
  printf '#pragma once\n#include "platform/types.h"\n#include "printer.moc"\n' >"$tree/host/printer.h"
  printf '#include "host/printer.h"\n' >"$tree/cli/main.cpp"
  printf 'A page that mentions #include "plugin/oem_session.h".\n' >"$tree/docs/notes.md"
  git -C "$tree" init -q
  git -C "$tree" add -A
}

# check NAME EXPECTED_STATUS FILE CONTENT [EXPECTED_LINE...]: plants CONTENT as FILE in a fresh tree
# (no file for an empty FILE), runs the check on it and wants its status and each expected line.
check() {
  local name=$1 expected_status=$2 file=$3 content=$4
  shift 4
  local tree="$work/$name" status=0 output
  make_tree "$tree"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$tree/$file")"
    printf '%b' "$content" >"$tree/$file"
    git -C "$tree" add -A
  fi
  output=$(bash "$script" "$tree" 2>&1) || status=$?
  local fault=""
  [ "$status" -eq "$expected_status" ] || fault="exit status $status, not $expected_status"
  for wanted in "$@"; do
    grep -qxF -- "$wanted" <<<"$output" || fault="${fault:+$fault; }no line '$wanted'"
  done
  if [ -n "$fault" ]; then
    echo "FAIL $name: $fault; the check said:" >&2
    sed 's/^/    /' <<<"$output" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check clean-tree 0 "" "" \
  "check-layers: every include keeps to the layer table"
check host-includes-plugin 1 host/printer_keywords.cpp '#include "host/printer.h"\n\n#include "plugin/oem_session.h"\n' \
  'host/printer_keywords.cpp:3: includes "plugin/oem_session.h", but host/ may include only abi/ options/ platform/ and itself' \
  "check-layers: 1 include(s) or folder(s) break the layer table"
check platform-includes-upward 1 platform/module.h '#pragma once\n  #  include "platform/types.h"\n  #  include "host/printer.h"\n' \
  'platform/module.h:3: includes "host/printer.h", but platform/ may include only itself'
check front-end-includes-plugin-subsystem 1 cli/sheet_command.cpp '#include "conflicts/conflict_dialog.h"\n#include "cli/x.h"\n#include "pages/page_set.h"\n' \
  'cli/sheet_command.cpp:1: includes "conflicts/conflict_dialog.h", but cli/ may include only abi/ cups/ frontend/ host/ options/ platform/ printers/ and itself' \
  'cli/sheet_command.cpp:3: includes "pages/page_set.h", but cli/ may include only abi/ cups/ frontend/ host/ options/ platform/ printers/ and itself' \
  "check-layers: 2 include(s) or folder(s) break the layer table"
check window-includes-command-line 1 gui/main.cpp '#include "cli/command_line.h"\n' \
  'gui/main.cpp:1: includes "cli/command_line.h", but gui/ may include only frontend/ host/ platform/ printers/ and itself'
check printers-include-front-end 1 printers/chosen_printer.cpp '#include "frontend/global_options.h"\n' \
  'printers/chosen_printer.cpp:1: includes "frontend/global_options.h", but printers/ may include only cups/ host/ options/ platform/ and itself'
check library-includes-tests 1 host/store.cpp '#include "tests/support/recording_host.h"\n' \
  'host/store.cpp:1: includes "tests/support/recording_host.h", but host/ may include only abi/ options/ platform/ and itself'
check relative-include 1 host/store.cpp '#include "../plugin/oem_session.h"\n#include "host/../plugin/oem_session.h"\n' \
  "host/store.cpp:1: includes \"../plugin/oem_session.h\" by a relative path; write it from the project's root" \
  "host/store.cpp:2: includes \"host/../plugin/oem_session.h\" by a relative path; write it from the project's root"
check folder-not-in-table 1 sidecar/helper.cpp '#include "platform/types.h"\n' \
  "sidecar/: a top-level folder that the layer table does not name"
check tests-reach-every-layer 0 tests/plugin/session_test.cpp '#include "plugin/oem_session.h"\n#include "host/printer.h"\n#include "tests/support/x.h"\n'

if [ "$failures" -gt 0 ]; then
  echo "check_layers_test: $failures case(s) failed" >&2
  exit 1
fi
