#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks that every source file the project tracks carries its licence line,
# "SPDX-License-Identifier: Apache-2.0": C++ sources and headers, CMake files, scripts,
# completions and manual pages. Data (resources, corpora, pictures, documents) carries none.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while IFS= read -r file; do
  head -n 3 "$file" | grep -q 'SPDX-License-Identifier: Apache-2.0' || missing+=("$file")
done < <(git ls-files -- '*.cpp' '*.h' '*CMakeLists.txt' '*.cmake' '*.sh' '*.py' '*.supp' '*.test' '*.in' \
           '*.fish' '*.1' '*.8' .ci/run debian/rules completions/tarken completions/_tarken)
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-licence-headers: these files lack the line 'SPDX-License-Identifier: Apache-2.0':" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "check-licence-headers: every source file carries its licence line"
