// SPDX-License-Identifier: Apache-2.0
// String resources: each module's string table, a text file "strings.txt" among its resources with
// one entry a line, "ID<TAB>text" (the text runs to the end of the line, exactly as shown).
#pragma once

#include "platform/types.h"

// Copies string `id` of the module into the buffer, cut to size - 1 characters and terminated, and
// returns the number of characters copied; 0 (and an empty buffer) when there is no such string.
TARKEN_EXPORT int LoadString(HINSTANCE module, UINT id, char* buffer, int size);
