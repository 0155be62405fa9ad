// SPDX-License-Identifier: Apache-2.0
// Operations on a dialog's controls by control id. The control is the dialog's first child with that
// id, in template order; an id that the dialog does not hold (or whose control was destroyed) makes
// the operation do nothing and return 0, FALSE or an empty text, so that pages may address controls
// that their template lacks.
#pragma once

#include "platform/types.h"

// The dialog's control with that id, 0 for none.
TARKEN_EXPORT HWND GetDlgItem(HWND dialog, int id);
// SendMessage to the dialog's control with that id; 0 for none.
TARKEN_EXPORT LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);

// Sets the check state of a check box or radio button (any state but 0 checks it). No other button
// changes: the radio-group logic runs only for the user's clicks.
TARKEN_EXPORT BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// 1 when checked, 0 when not or when there is no such button.
TARKEN_EXPORT UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button `check_id` and unchecks every other check box or radio button whose id lies
// from first_id to last_id.
TARKEN_EXPORT BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);

// SetWindowText and GetWindowText on the dialog's control with that id.
TARKEN_EXPORT BOOL SetDlgItemText(HWND dialog, int id, const char* text);
TARKEN_EXPORT int GetDlgItemText(HWND dialog, int id, char* buffer, int size);
