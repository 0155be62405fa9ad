// SPDX-License-Identifier: Apache-2.0
#include "platform/window_tree.h"

#include <algorithm>
#include <cstring>

#include "platform/control_messages.h"
#include "platform/window_messages.h"
#include "platform/window_object.h"

namespace {

using platform::LookUpWindow;
using platform::Window;
using platform::WindowChange;
using platform::WindowKind;

// Carries out the window calls on the records behind the handles. Setters such as EnableWindow and
// SetWindowText write the record first and announce afterwards, so observers read the new state.
// SendMessage chooses the receiver: a dialog's procedure, a window's handler, or the shared
// control code. DescribeWindow gathers one record into a snapshot that stays valid after the
// window has gone.
void ClearRect(RECT* rect) {
  if (rect != nullptr) *rect = RECT{};
}

// Null, for a window that is no dialog or an unknown index, makes both callers return 0. The
// result points into the record, so it must be used before anything can remove the window.
LPARAM* WindowLong(Window& window, int index) {
  if (window.kind != WindowKind::kDialog) return nullptr;
  if (index == DWL_MSGRESULT) return &window.message_result;
  if (index == DWL_USER) return &window.user_data;
  return nullptr;
}

}  // namespace

LRESULT SendMessage(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  const Window* window = LookUpWindow(handle);
  if (window == nullptr) return 0;
  // The kind decides before the handler does: a dialog without a procedure answers 0 and never
  // falls through to the handler or the control messages.
  if (window->kind == WindowKind::kDialog) {
    const DLGPROC procedure = window->procedure;
    return procedure != nullptr ? procedure(handle, message, wparam, lparam) : 0;
  }
  if (window->handler != nullptr) return window->handler->HandleMessage(handle, message, wparam, lparam);
  return platform::HandleControlMessage(handle, message, wparam, lparam);
}

BOOL IsWindow(HWND handle) { return LookUpWindow(handle) != nullptr ? TRUE : FALSE; }

HWND GetParent(HWND handle) {
  const Window* window = LookUpWindow(handle);
  return window != nullptr ? window->parent : 0;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* window = LookUpWindow(handle);
  if (window == nullptr) return FALSE;
  const bool was_disabled = !window->enabled;
  // Comparing first keeps a repeated call silent. Any nonzero value counts as TRUE, so passing 2
  // for an enabled window changes and announces nothing.
  if (window->enabled != (enable != FALSE)) {
    window->enabled = enable != FALSE;
    platform::AnnounceWindowChange(handle, WindowChange::kEnabled);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  const Window* window = LookUpWindow(handle);
  return window != nullptr && window->enabled ? TRUE : FALSE;
}

BOOL ShowWindow(HWND handle, int command) {
  Window* window = LookUpWindow(handle);
  if (window == nullptr) return FALSE;
  const bool was_visible = window->visible;
  const bool visible = command != SW_HIDE;
  if (window->visible != visible) {
    window->visible = visible;
    platform::AnnounceWindowChange(handle, WindowChange::kVisible);
  }
  return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
  // Climbs from parent to parent and succeeds only on reaching a window whose parent is 0. A
  // hidden window on the way ends the climb, and a parent handle that no longer resolves ends the
  // loop, both with FALSE.
  for (const Window* window = LookUpWindow(handle); window != nullptr; window = LookUpWindow(window->parent)) {
    if (!window->visible) return FALSE;
    if (window->parent == 0) return TRUE;
  }
  return FALSE;
}

BOOL DestroyWindow(HWND handle) { return platform::DestroyWindowTree(handle) ? TRUE : FALSE; }

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
  Window* window = LookUpWindow(handle);
  if (window == nullptr) return FALSE;
  // A negative size counts as 0: x = 10 with width = -5 gives left 10 and right 10, so right and
  // bottom are not pulled below left and top. The announcement follows even when the rectangle
  // stays the same.
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  platform::AnnounceWindowChange(handle, WindowChange::kMoved);
  return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  const Window* window = LookUpWindow(handle);
  if (window == nullptr || rect == nullptr) {
    ClearRect(rect);
    return FALSE;
  }
  *rect = window->rect;
  // Only origins are added, so the size is kept. A control from 10 to 50 in a dialog at left 100,
  // whose own parent is a root at left 20, ends up from 130 to 170.
  for (const Window* parent = LookUpWindow(window->parent); parent != nullptr; parent = LookUpWindow(parent->parent)) {
    rect->left += parent->rect.left;
    rect->right += parent->rect.left;
    rect->top += parent->rect.top;
    rect->bottom += parent->rect.top;
  }
  return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  const Window* window = LookUpWindow(handle);
  if (window == nullptr || rect == nullptr) {
    ClearRect(rect);
    return FALSE;
  }
  *rect = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  return TRUE;
}

LPARAM SetWindowLong(HWND handle, int index, LPARAM value) {
  Window* window = LookUpWindow(handle);
  LPARAM* slot = window != nullptr ? WindowLong(*window, index) : nullptr;
  if (slot == nullptr) return 0;
  const LPARAM previous = *slot;
  *slot = value;
  return previous;
}

LPARAM GetWindowLong(HWND handle, int index) {
  Window* window = LookUpWindow(handle);
  const LPARAM* slot = window != nullptr ? WindowLong(*window, index) : nullptr;
  return slot != nullptr ? *slot : 0;
}

BOOL SetWindowText(HWND handle, const char* text) {
  Window* window = LookUpWindow(handle);
  if (window == nullptr || window->kind == WindowKind::kCombo) return FALSE;
  window->text = text != nullptr ? text : "";
  // Kept in a local because the record must not be touched once others have been called: the
  // dialog may destroy this control while it handles EN_CHANGE.
  const bool is_edit = window->kind == WindowKind::kEdit;
  // The old offsets could lie past the end of the new text, so they are reset before observers are
  // told.
  if (is_edit) window->selection_start = window->selection_end = 0;
  platform::AnnounceWindowChange(handle, WindowChange::kText);
  if (is_edit) platform::SendNotification(handle, EN_CHANGE);
  return TRUE;
}

int GetWindowText(HWND handle, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Terminated at once, so that the early returns below leave an empty string.
  buffer[0] = '\0';
  const Window* window = LookUpWindow(handle);
  if (window == nullptr) return 0;
  const std::string* text = &window->text;
  if (window->kind == WindowKind::kCombo) {
    if (window->selection < 0) return 0;
    // The selection is not compared with the number of entries here, so code that removes entries
    // must keep it below items.size() or set it to -1.
    text = &window->items[static_cast<std::size_t>(window->selection)];
  }
  // One place is kept for the terminator: "Landscape" with size 5 copies 4 characters, "Land", and
  // size 1 copies none.
  const std::size_t copied = std::min(text->size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text->data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

namespace platform {

std::vector<HWND> ChildWindows(HWND parent) {
  const Window* window = LookUpWindow(parent);
  // Returns a copy, so a caller may destroy windows while walking the list.
  return window != nullptr ? window->children : std::vector<HWND>();
}

std::optional<WindowInfo> DescribeWindow(HWND handle) {
  const Window* window = LookUpWindow(handle);
  if (window == nullptr) return std::nullopt;
  WindowInfo info;
  info.handle = handle;
  info.parent = window->parent;
  info.kind = window->kind;
  // The stored id is unsigned, so the value for no id has to be turned into -1 here; 0xFFFE stays
  // 65534.
  info.id = window->id == 0xFFFF ? -1 : window->id;
  info.style = window->style;
  info.enabled = window->enabled;
  info.visible = window->visible;
  info.focused = FocusedWindow() == handle;
  info.rect = window->rect;
  // Fills only the fields that belong to the kind; the others keep the defaults of WindowInfo.
  switch (window->kind) {
    case WindowKind::kEdit:
      // The mask is as long as the text, so the selection offsets still fit: "abcd" is shown as
      // "****".
      info.text =
          (window->style & kStylePassword) != 0 ? std::string(window->text.size(), kPasswordMask) : window->text;
      info.limit = window->limit;
      info.selection_start = window->selection_start;
      info.selection_end = window->selection_end;
      info.tab_stops = window->tab_stops;
      break;
    case WindowKind::kCombo:
      info.items = window->items;
      info.selection = window->selection;
      break;
    case WindowKind::kIcon:
      info.icon = window->icon_resource;
      info.icon_handle = window->icon;
      break;
    case WindowKind::kCheckbox:
    case WindowKind::kRadio:
      info.checked = window->check;
      info.caption = window->text;
      break;
    case WindowKind::kDialog:
      info.font_name = window->font_name;
      info.font_size = window->font_size;
      info.caption = window->text;
      break;
    default:
      info.caption = window->text;
      break;
  }
  return info;
}

}  // namespace platform
