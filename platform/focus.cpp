// SPDX-License-Identifier: Apache-2.0
#include "platform/focus.h"

#include "platform/user_input.h"
#include "platform/window_tree.h"

// Asks the input layer to move the focus, after noting its holder, which is returned only on
// success.
HWND SetFocus(HWND control) {
  const HWND previous = platform::FocusedWindow();
  return platform::input::SetFocus(control) ? previous : 0;
}

HWND GetFocus() { return platform::FocusedWindow(); }
