// SPDX-License-Identifier: Apache-2.0
// The shape of a dialog procedure, shared by dialogs, property-sheet pages and their records.
#pragma once

#include "platform/types.h"

// A dialog procedure: the window, the message and its two parameters; TRUE when it handled the message.
using DLGPROC = BOOL (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
