// SPDX-License-Identifier: Apache-2.0
// The window table behind HWND, inside the platform library: each window's state, its place in the
// tree, the focus, the announcing of changes and the taking down of a window with its children.
// The public operations over it are in window_tree.h, dialog_items.h, dialog.h, user_input.h and
// property_sheet.h.
//
// Window procedures may create and destroy windows while they run, so no code holds a Window
// reference across a call that sends a message: it looks the handle up again afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_procedure.h"
#include "platform/rect.h"
#include "platform/types.h"
#include "platform/window_kind.h"
#include "platform/window_observer.h"

namespace platform {

// The text limit of an edit control before EM_LIMITTEXT sets one, and what a limit of 0 sets.
inline constexpr int kDefaultEditLimit = 30000;
inline constexpr int kLargestEditLimit = 0xFFFF;

// Handles the messages sent to a window that is neither a dialog nor a control: the sheet window.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

struct Window {
  WindowKind kind = WindowKind::kStatic;
  HWND parent = 0;
  std::vector<HWND> children;  // in template order
  uint16_t id = 0xFFFF;        // the control id as a 16-bit value; 0xFFFF is the template's -1
  uint32_t style = 0;          // WindowStyle bits
  std::string text;            // the caption, or an edit control's contents
  RECT rect{};                 // pixels, in the parent's client coordinates
  bool enabled = true;
  bool visible = true;
  bool destroying = false;  // WM_DESTROY is on its way; the window goes when it has been sent
  // Check boxes and radio buttons.
  int check = 0;
  // Combo boxes.
  std::vector<std::string> items;
  std::vector<DWORD> item_data;  // one value per entry, 0 when it is added
  int selection = -1;
  // Edit controls: the selected text runs from selection_start to selection_end; equal, they are
  // the caret.
  int limit = kDefaultEditLimit;
  int selection_start = 0;
  int selection_end = 0;
  std::vector<int> tab_stops;  // dialog units
  // Icon controls.
  int icon_resource = 0;
  HICON icon = 0;
  // Dialogs.
  DLGPROC procedure = nullptr;
  HINSTANCE instance = 0;
  std::string font_name;
  int font_size = 0;
  LPARAM message_result = 0;  // DWL_MSGRESULT
  LPARAM user_data = 0;       // DWL_USER
  // The sheet window.
  WindowHandler* handler = nullptr;
};

// The window behind a handle, or null for 0, a destroyed window or a handle that names none.
Window* LookUpWindow(HWND handle);

// Puts the window into the table and at the end of its parent's children, then announces it.
// Returns its handle, or 0 when the table is full or the parent does not exist.
HWND AddWindow(std::unique_ptr<Window> window);

// Sends WM_DESTROY to the window and then to its descendants, then removes them all, children
// first, announcing each. False when the window does not exist or is already being destroyed.
bool DestroyWindowTree(HWND handle);

// Announces a change to every observer.
void AnnounceWindowChange(HWND handle, WindowChange change);

// Sends WM_COMMAND to the control's dialog: wParam the control id, lParam the control's handle in
// the low word and the notification code in the high word.
void SendNotification(HWND control, UINT code);

// Records the focus and announces the change for both windows; sends no notification.
void RecordFocus(HWND handle);

}  // namespace platform
