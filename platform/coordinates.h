// SPDX-License-Identifier: Apache-2.0
// Points and sizes in pixels, and the turning of a point between a window's client area and the
// screen. Windows have no frames (window_tree.h), so a window's client area starts at the screen
// position of its rectangle.
#pragma once

#include "platform/types.h"

struct POINT {
  int x;
  int y;

  bool operator==(const POINT&) const = default;
};

struct SIZE {
  int cx;
  int cy;
};

// Turn the point from the screen into the window's client area and back. FALSE, and the point
// unchanged, for a handle that names no window.
TARKEN_EXPORT BOOL ScreenToClient(HWND window, POINT* point);
TARKEN_EXPORT BOOL ClientToScreen(HWND window, POINT* point);
