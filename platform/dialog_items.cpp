// SPDX-License-Identifier: Apache-2.0
#include "platform/dialog_items.h"

#include <cstdint>

#include "platform/window_messages.h"
#include "platform/window_object.h"
#include "platform/window_tree.h"

namespace {

// Reaches a dialog's controls by id: GetDlgItem finds the child handle, and the other calls build
// on it, except CheckRadioButton, which walks the children itself because it works on a range of
// ids. Check states are set and read by messages to the control.
bool IsCheckable(const platform::Window& window) {
  return window.kind == platform::WindowKind::kCheckbox || window.kind == platform::WindowKind::kRadio;
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  const platform::Window* window = platform::LookUpWindow(dialog);
  if (window == nullptr) return 0;
  // Narrowed just as MakeControl narrows the template's id, so -1 looks for 65535 and finds the
  // first control without an id.
  const uint16_t wanted = static_cast<uint16_t>(id);
  for (HWND child : window->children) {
    const platform::Window* control = platform::LookUpWindow(child);
    if (control != nullptr && control->id == wanted) return child;
  }
  return 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND control = GetDlgItem(dialog, id);
  return control != 0 ? SendMessage(control, message, wparam, lparam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND control = GetDlgItem(dialog, id);
  const platform::Window* window = platform::LookUpWindow(control);
  if (window == nullptr || !IsCheckable(*window)) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  // Unlike CheckDlgButton, this does not look at the control's kind; the control's own answer is
  // passed on.
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
  const platform::Window* window = platform::LookUpWindow(dialog);
  if (window == nullptr) return FALSE;
  // A copy, because handling a message may change the dialog's children during the loop; handles
  // that have gone fail the lookup below.
  const std::vector<HWND> children = window->children;
  for (HWND child : children) {
    const platform::Window* control = platform::LookUpWindow(child);
    if (control == nullptr || !IsCheckable(*control)) continue;
    const int id = control->id;
    if (id < first_id || id > last_id) continue;
    // With the range 10 to 12 and check_id 11, buttons 10 and 12 get 0 and 11 gets 1; a check_id
    // outside the range leaves the whole range unchecked.
    SendMessage(child, BM_SETCHECK, id == check_id ? 1 : 0, 0);
  }
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  const HWND control = GetDlgItem(dialog, id);
  return control != 0 ? SetWindowText(control, text) : FALSE;
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}
