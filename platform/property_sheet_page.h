// SPDX-License-Identifier: Apache-2.0
// The property-sheet page record: one page of a sheet described by its dialog template, its dialog
// procedure and a value handed to that procedure. A sheet is made from an array of these records.
#pragma once

#include "platform/dialog_procedure.h"
#include "platform/resource_name.h"
#include "platform/types.h"

struct PROPSHEETPAGE;
using LPFNPSPCALLBACK = UINT (*)(HWND window, UINT message, PROPSHEETPAGE* page);

// The record's version tag: the size of the record in its original 16-bit layout.
inline constexpr DWORD kPropSheetPageSize = 38;

// The record's fields in their documented order. Pointers are native pointers.
struct PROPSHEETPAGE {
  DWORD dwSize;             // kPropSheetPageSize
  DWORD dwFlags;            // not interpreted by the sheet
  HINSTANCE hInstance;      // the module whose resources hold the template
  const char* pszTemplate;  // MAKEINTRESOURCE(id) or a template name
  union {
    HICON hIcon;
    const char* pszIcon;
  };                            // not interpreted by the sheet
  const char* pszTitle;         // not interpreted: a page's title is its template's caption
  DLGPROC pfnDlgProc;           // the page's procedure; a null procedure makes a page that runs nothing
  LPARAM lParam;                // the page's own value, read by the procedure through its record
  LPFNPSPCALLBACK pfnCallback;  // not interpreted by the sheet
  UINT* pcRefParent;            // not interpreted by the sheet
};
