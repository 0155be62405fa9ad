// SPDX-License-Identifier: Apache-2.0
// Message numbers, notification codes, window-long indexes and show commands of the window layer, in
// one place so that every value stays distinct and documented. Where pages and hosts exchange a value
// across the plug-in boundary the value is the old platform's.
#pragma once

#include "platform/types.h"

// Window messages.
inline constexpr UINT WM_DESTROY = 0x0002;  // sent to a dialog's procedure before it goes away
inline constexpr UINT WM_NOTIFY = 0x004E;   // lParam: NMHDR*
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_INITDIALOG = 0x0110;  // wParam: 0; lParam: the creator's value
inline constexpr UINT WM_COMMAND = 0x0111;     // wParam: control id; lParam: MAKELPARAM(hwnd, code)

// Messages to controls.
inline constexpr UINT EM_SETSEL = 0x00B1;       // lParam: MAKELPARAM(start, end); end 0xFFFF: to the
                                                // end; start 0xFFFF: no selection
inline constexpr UINT EM_LIMITTEXT = 0x00C5;    // wParam: limit in characters; 0: 65535
inline constexpr UINT EM_SETTABSTOPS = 0x00CB;  // wParam: count; lParam: const int16_t* stops in
                                                // dialog units (multi-line edits only)
inline constexpr UINT BM_GETCHECK = 0x00F0;     // returns 0 or 1
inline constexpr UINT BM_SETCHECK = 0x00F1;     // wParam: 0 or 1
inline constexpr UINT CB_ADDSTRING = 0x0143;    // lParam: const char*; returns the new index
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;     // returns the selection, CB_ERR for none
inline constexpr UINT CB_GETLBTEXT = 0x0148;     // wParam: index; lParam: char* with room for the
                                                 // entry (CB_GETLBTEXTLEN + 1); returns its length
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;  // wParam: index; returns the entry's length
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;    // wParam: index; one the list does not hold (0xFFFF)
                                                // leaves no selection and returns CB_ERR
inline constexpr UINT CB_GETITEMDATA = 0x0150;  // wParam: index; returns the entry's 32-bit value
inline constexpr UINT CB_SETITEMDATA = 0x0151;  // wParam: index; lParam: the entry's 32-bit value

// Messages to a property sheet.
inline constexpr UINT PSM_CHANGED = 1128;  // from a page to its sheet: an option changed

// Results of combo box messages.
inline constexpr LRESULT CB_ERR = -1;

// Notification codes carried in WM_COMMAND.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_MAXTEXT = 0x0501;  // the user entered more than the text limit takes

// Notification codes carried in WM_NOTIFY, as 16-bit values.
inline constexpr UINT PSN_APPLY = 0xFF36;  // -202
inline constexpr UINT PSN_RESET = 0xFF35;  // -203

// Window-long indexes of a dialog.
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_USER = 8;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// The header that every WM_NOTIFY points at.
struct NMHDR {
  HWND hwndFrom;  // the window that sends the notification
  UINT idFrom;    // its control id
  UINT code;      // the notification code
};

inline constexpr WORD LOWORD(LPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(LPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
