// SPDX-License-Identifier: Apache-2.0
// Two radio groups bound to host settings: buttons 890 to 892 to setting 23 (values 2 to 4) and
// buttons 901 to 903 to setting 24 (values 0 to 2), the first button of a group for its first value.
#pragma once

#include "platform/types.h"
#include "plugin/oem_session.h"

namespace keyword_controls {

// Checks the button of each setting's value, none for a value outside the group. When host
// setting 49 holds 0 in its low word, setting 23 is made 2 first and controls 891, 892, 894 and
// 895 are disabled.
void ShowRadioGroups(HWND dialog, const OemSession& session);
// Stores each group's choice: the value of its first checked button, the last value when neither
// of the others is checked. Returns 1.
BOOL ReadRadioGroups(HWND dialog, const OemSession& session);
// Stores in both settings the low word (sign-extended) of what the host reads for them with the
// keyword read, then shows the groups again.
void ResetRadioGroups(HWND dialog, const OemSession& session);

}  // namespace keyword_controls
