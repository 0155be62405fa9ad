#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the layers: every `#include "folder/..."` in every C and C++ file that git tracks in the
# tree (the first argument, default this project) names a folder that the table below lets the
# including file's top-level folder use, and every top-level folder is in the table. Prints each
# offending file:line with the rule it breaks and exits 1 on any; includes by a path that climbs
# ("../") are refused too, since they would slip past the table.
#
# docs/ARCHITECTURE.md says the same table in words, and cmake/layer_includes.cmake reads it from
# here to give each target its include path, so that a wrong include fails to compile as well.
set -euo pipefail

# Each line: a top-level folder, then the folders whose headers its code may include besides its
# own. A folder with nothing after it may include nothing but itself; folders that hold no code are
# listed so that a new folder is a decision, not an accident.
layer_table() {
  cat <<'LAYERS'
abi               platform
platform
options           platform
plugin            abi options platform
about             abi platform plugin
conflicts         abi platform plugin
keyword_controls  platform plugin
pages             abi options platform plugin
spool             abi platform
ticket            abi options platform plugin
resources         platform
host              abi options platform
frontend          host platform
cups              frontend host options platform
printers          cups host options platform
cli               abi cups frontend host options platform printers
gui               frontend host platform printers
printer_app       host options platform
chain             abi platform
tests             abi about chain cli conflicts cups frontend gui host keyword_controls options pages platform plugin printer_app printers spool ticket
bench             abi about chain cli conflicts cups frontend gui host keyword_controls options pages platform plugin printer_app printers spool ticket tests
fuzz              abi about chain cli conflicts cups frontend gui host keyword_controls options pages platform plugin printer_app printers spool ticket tests
.ci
cmake
completions
debian
desktop
docs
examples
scripts
LAYERS
}

root=${1:-"$(dirname "$0")/.."}
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-layers: $root is not a git work tree" >&2
  exit 2
fi

declare -A may_use=()
while read -r folder allowed; do
  may_use[$folder]=" $folder $allowed "
done < <(layer_table)

faults=0
refuse() {
  echo "$1" >&2
  faults=$((faults + 1))
}
# The rule of a folder, in words: "host/ may include only abi/ options/ platform/ and itself".
rule_of() {
  local others
  others=$(for each in ${may_use[$1]}; do [ "$each" = "$1" ] || printf '%s/ ' "$each"; done)
  echo "$1/ may include only ${others:+${others}and }itself"
}

# Every tracked top-level folder is in the table.
while IFS= read -r folder; do
  [ -n "${may_use[$folder]+set}" ] || refuse "$folder/: a top-level folder that the layer table does not name"
done < <(git -C "$root" ls-files | sed -n 's@^\([^/]*\)/.*@\1@p' | sort -u)

# Every quoted include of a C or C++ file, as FILE:LINE:INCLUDED, against its folder's rule.
quoted_includes() {
  (cd "$root" && git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' |
     xargs -0 -r awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
                        included = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", included); sub(/"$/, "", included)
                        print FILENAME ":" FNR ":" included }')
}
while IFS=: read -r file line included; do
  folder=${file%%/*}
  target=${included%%/*}
  [ "$folder" != "$file" ] && [ "$target" != "$included" ] || continue
  [ -n "${may_use[$folder]+set}" ] || continue  # refused above
  if [[ $included == ../* || $included == */../* ]]; then
    refuse "$file:$line: includes \"$included\" by a relative path; write it from the project's root"
  elif [ -n "${may_use[$target]+set}" ] && [[ ${may_use[$folder]} != *" $target "* ]]; then
    refuse "$file:$line: includes \"$included\", but $(rule_of "$folder")"
  fi
done < <(quoted_includes)

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults include(s) or folder(s) break the layer table" >&2
  exit 1
fi
echo "check-layers: every include keeps to the layer table"
