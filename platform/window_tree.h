// SPDX-License-Identifier: Apache-2.0
// The headless window tree: dialogs and their controls behind 16-bit handles, with the old platform's
// operations on windows and the enumeration that views and the command line use to show the tree.
//
// Programmatic changes notify no window procedure, as on the old platform, with its one exception:
// setting an edit control's text sends EN_CHANGE to its dialog. Every change is announced to the
// observers of window_observer.h. An operation on a handle that names no window (never made, or
// destroyed) does nothing and returns 0 or FALSE.
//
// Windows have no frames: a window's client area is its whole rectangle. Positions are pixels in the
// parent's client area; "screen" positions add up the origins of the window and its ancestors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/rect.h"
#include "platform/types.h"
#include "platform/window_kind.h"

// Sends a message and returns its result. A dialog's procedure receives it and SendMessage returns
// what the procedure returned (TRUE when it handled the message; a procedure that gives a message a
// result of its own leaves it in DWL_MSGRESULT, where the sender reads it). A control answers its
// own messages (window_messages.h). 0 for a window that does not exist or a message it does not know.
TARKEN_EXPORT LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

TARKEN_EXPORT BOOL IsWindow(HWND window);
// The parent, or for a dialog the window it was created for; 0 for none.
TARKEN_EXPORT HWND GetParent(HWND window);

// Returns TRUE when the window was disabled before.
TARKEN_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
TARKEN_EXPORT BOOL IsWindowEnabled(HWND window);
// SW_HIDE hides the window, every other command shows it. Returns TRUE when it was visible before.
TARKEN_EXPORT BOOL ShowWindow(HWND window, int command);
// TRUE when the window and all its ancestors are visible.
TARKEN_EXPORT BOOL IsWindowVisible(HWND window);
// Sends WM_DESTROY to the window and its descendants, then removes them all.
TARKEN_EXPORT BOOL DestroyWindow(HWND window);

// Moves and sizes the window, in pixels of its parent's client area.
TARKEN_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The window's rectangle in screen positions; an empty rectangle and FALSE for no window.
TARKEN_EXPORT BOOL GetWindowRect(HWND window, RECT* rect);
// The client area: 0, 0, width, height; an empty rectangle and FALSE for no window.
TARKEN_EXPORT BOOL GetClientRect(HWND window, RECT* rect);

// A dialog's window longs, DWL_MSGRESULT and DWL_USER. They are LPARAM wide, so that a pointer fits.
// SetWindowLong returns the previous value; both return 0 for any other window or index.
TARKEN_EXPORT LPARAM SetWindowLong(HWND window, int index, LPARAM value);
TARKEN_EXPORT LPARAM GetWindowLong(HWND window, int index);

// Sets the caption, or an edit control's text (caret to the start, then EN_CHANGE to its dialog).
// The text limit of an edit control does not apply: it limits only what the user enters. A
// drop-down list has no text to set: FALSE.
TARKEN_EXPORT BOOL SetWindowText(HWND window, const char* text);
// Copies the caption, an edit control's text or a list's selected entry into the buffer, cut to
// size - 1 characters and terminated; returns the number of characters copied. No window: an empty
// buffer and 0.
TARKEN_EXPORT int GetWindowText(HWND window, char* buffer, int size);

namespace platform {

// A window as a user sees it, for views and the command line.
struct WindowInfo {
  HWND handle = 0;
  HWND parent = 0;
  WindowKind kind = WindowKind::kStatic;
  int id = -1;  // the control id; -1 for none
  uint32_t style = 0;
  std::string caption;  // dialogs, buttons, group boxes, statics; empty for edits, lists and icons
  bool enabled = true;
  bool visible = true;  // the window's own state; IsWindowVisible also looks at the ancestors
  bool focused = false;
  RECT rect{};              // pixels, in the parent's client area
  int checked = 0;          // check boxes and radio buttons: 0 or 1
  std::string text;         // edits: the text, one mask character a character for a password
  int limit = 0;            // edits: the text limit
  int selection_start = 0;  // edits: the selected text, or the caret when both are equal
  int selection_end = 0;
  std::vector<int> tab_stops;      // edits: dialog units
  std::vector<std::string> items;  // combo boxes: the entries
  int selection = -1;              // combo boxes: the selected entry, -1 for none
  int icon = 0;                    // icons: the icon resource id
  HICON icon_handle = 0;           // icons: the loaded icon, 0 when it could not be loaded
  std::string font_name;           // dialogs: the template's font
  int font_size = 0;
};

inline constexpr char kPasswordMask = '*';

// The window's children in template (creation) order; empty for no window.
TARKEN_API std::vector<HWND> ChildWindows(HWND parent);
// What the window shows now; nothing for no window.
TARKEN_API std::optional<WindowInfo> DescribeWindow(HWND window);
// The window that has the focus, 0 for none.
TARKEN_API HWND FocusedWindow();

}  // namespace platform
