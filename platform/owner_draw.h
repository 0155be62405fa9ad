// SPDX-License-Identifier: Apache-2.0
// Owner-drawn list items: the request a list makes of its dialog when an item must be drawn, and
// what the request says about the item.
#pragma once

#include "platform/rect.h"
#include "platform/types.h"

inline constexpr UINT WM_DRAWITEM = 0x002B;  // lParam: DRAWITEMSTRUCT*

// Control types.
inline constexpr UINT ODT_COMBOBOX = 3;

// Item states.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;  // the item's index
  UINT itemAction;
  UINT itemState;  // ODS_ bits
  HWND hwndItem;   // the list
  HDC hDC;         // the list's device context
  RECT rcItem;     // the item's rectangle in the list's client area
  DWORD itemData;  // the item's 32-bit value
};
