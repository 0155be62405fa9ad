// SPDX-License-Identifier: Apache-2.0
#include "platform/coordinates.h"

#include "platform/rect.h"
#include "platform/window_tree.h"

namespace {

// The screen position of the window's client area; false for no window.
bool ClientOrigin(HWND window, POINT& origin) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  origin = POINT{rect.left, rect.top};
  return true;
}

}  // namespace

BOOL ScreenToClient(HWND window, POINT* point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(window, origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(window, origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}
