// SPDX-License-Identifier: Apache-2.0
// How a control answers the messages sent to it: check state of buttons, entries and selection of
// combo boxes, text limit, selection and tab stops of edit controls. Internal to the platform library.
#pragma once

#include "platform/types.h"

namespace platform {

// The control's answer; 0 for a message that its kind does not know.
LRESULT HandleControlMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace platform
