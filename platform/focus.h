// SPDX-License-Identifier: Apache-2.0
// The focus as a program moves it: SetFocus does what tabbing to the control does (user_input.h),
// with the same notifications, and answers as the old platform did.
#pragma once

#include "platform/types.h"

// Gives the control the focus; returns the window that had it (0 for none), or 0 and nothing
// changes when the control cannot take the focus.
TARKEN_EXPORT HWND SetFocus(HWND control);
// The window that has the focus, 0 for none.
TARKEN_EXPORT HWND GetFocus();
