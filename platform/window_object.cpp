// SPDX-License-Identifier: Apache-2.0
#include "platform/window_object.h"

#include <algorithm>
#include <cassert>

#include "platform/handle_table.h"
#include "platform/single_thread.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"

namespace platform {
namespace {

// Owns the table that turns handles into windows and keeps the parent links and the focus in step
// with it. Teardown makes three passes over a subtree: mark, send WM_DESTROY, remove. Marking
// comes first, so a procedure that destroys a marked window again during its WM_DESTROY gets false
// instead of starting a second teardown.
HandleTable<Window>& Windows() {
  static HandleTable<Window> windows;
  return windows;
}

HWND focused_window = 0;

void MarkDestroying(HWND handle) {
  Window* window = LookUpWindow(handle);
  if (window == nullptr) return;
  window->destroying = true;
  for (HWND child : window->children) MarkDestroying(child);
}

// Parents hear WM_DESTROY before their children, while the whole tree still stands.
void SendDestroy(HWND handle) {
  const Window* window = LookUpWindow(handle);
  if (window == nullptr) return;
  if (window->procedure != nullptr || window->handler != nullptr) SendMessage(handle, WM_DESTROY, 0, 0);
  // Looked up again after the message, so that the copy below also holds children the procedure
  // has just added.
  window = LookUpWindow(handle);
  if (window == nullptr) return;
  const std::vector<HWND> children = window->children;
  for (HWND child : children) SendDestroy(child);
}

void RemoveTree(HWND handle) {
  Window* window = LookUpWindow(handle);
  if (window == nullptr) return;
  // Each nested call erases its own handle from this window's children, so the loop walks a copy.
  const std::vector<HWND> children = window->children;
  for (HWND child : children) RemoveTree(child);
  window = LookUpWindow(handle);
  if (window == nullptr) return;
  if (Window* parent = LookUpWindow(window->parent)) {
    std::erase(parent->children, handle);
  }
  // Cleared before the announcement, so an observer told of kDestroyed no longer gets this handle
  // from FocusedWindow.
  if (focused_window == handle) focused_window = 0;
  Windows().Remove(handle);
  AnnounceWindowChange(handle, WindowChange::kDestroyed);
}

}  // namespace

Window* LookUpWindow(HWND handle) {
  AssertPlatformThread();
  return handle == 0 ? nullptr : Windows().Find(handle);
}

HWND AddWindow(std::unique_ptr<Window> window) {
  assert(window != nullptr);
  const HWND parent_handle = window->parent;
  if (parent_handle != 0 && LookUpWindow(parent_handle) == nullptr) return 0;
  const HWND handle = Windows().Add(std::move(window));
  if (handle == 0) return 0;
  // A parent of 0 looks up as null, which leaves the window a root.
  if (Window* parent = LookUpWindow(parent_handle)) parent->children.push_back(handle);
  AnnounceWindowChange(handle, WindowChange::kCreated);
  return handle;
}

bool DestroyWindowTree(HWND handle) {
  const Window* window = LookUpWindow(handle);
  if (window == nullptr || window->destroying) return false;
  MarkDestroying(handle);
  SendDestroy(handle);
  RemoveTree(handle);
  return true;
}

void SendNotification(HWND control, UINT code) {
  const Window* window = LookUpWindow(control);
  if (window == nullptr) return;
  SendMessage(window->parent, WM_COMMAND, window->id, MAKELPARAM(control, static_cast<WORD>(code)));
}

HWND FocusedWindow() { return focused_window; }

void RecordFocus(HWND handle) {
  const HWND previous = focused_window;
  if (previous == handle) return;
  // Stored before either announcement: when the focus moves from 5 to 9, observers hear of 5 and
  // then 9, and FocusedWindow already returns 9 both times.
  focused_window = handle;
  if (previous != 0) AnnounceWindowChange(previous, WindowChange::kFocus);
  if (handle != 0) AnnounceWindowChange(handle, WindowChange::kFocus);
}

}  // namespace platform
