// The property-sheet page record: one page of a sheet described by its dialog template, its dialog
// procedure and a value handed to that procedure. A sheet is made from an array of these records.
#pragma once

#include <cstdint>

#include "platform/types.h"

// A dialog procedure: the window, the message and its two parameters; TRUE when it handled the message.
using DLGPROC = BOOL (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct PROPSHEETPAGE;
using LPFNPSPCALLBACK = UINT (*)(HWND window, UINT message, PROPSHEETPAGE* page);

// The record's version tag: the size of the record in its original 16-bit layout.
inline constexpr DWORD kPropSheetPageSize = 38;

// The record's fields in their documented order. Pointers are native pointers.
struct PROPSHEETPAGE {
  DWORD dwSize;              // kPropSheetPageSize
  DWORD dwFlags;             // not interpreted by the sheet
  HINSTANCE hInstance;       // the module whose resources hold the template
  const char* pszTemplate;   // MAKEINTRESOURCE(id) or a template name
  union {
    HICON hIcon;
    const char* pszIcon;
  };                         // not interpreted by the sheet
  const char* pszTitle;      // not interpreted: a page's title is its template's caption
  DLGPROC pfnDlgProc;        // the page's procedure; a null procedure makes a page that runs nothing
  LPARAM lParam;             // the page's own value, read by the procedure through its record
  LPFNPSPCALLBACK pfnCallback;  // not interpreted by the sheet
  UINT* pcRefParent;         // not interpreted by the sheet
};

// An integer resource id carried in a name pointer: the pointer's value is the id.
inline const char* MAKEINTRESOURCE(UINT id) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}

// Whether a name pointer carries an integer resource id rather than pointing at a name.
inline bool IS_INTRESOURCE(const char* name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFFu; }

// The id that an integer-resource name pointer carries.
inline UINT RESOURCE_ID(const char* name) {
  return static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
}
