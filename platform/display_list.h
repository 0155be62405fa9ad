// SPDX-License-Identifier: Apache-2.0
// Each window's display list: the drawing calls made on its device contexts, in order, as tests
// read them and a view paints them. A window's list goes with the window.
#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/coordinates.h"
#include "platform/gdi_objects.h"
#include "platform/rect.h"
#include "platform/types.h"

// BitBlt raster operations: how the source's pixels combine with the destination's.
inline constexpr DWORD SRCCOPY = 0x00CC0020;   // source
inline constexpr DWORD SRCAND = 0x008800C6;    // source AND destination
inline constexpr DWORD SRCPAINT = 0x00EE0086;  // source OR destination

namespace platform {

enum class DrawKind : uint8_t {
  kFill,  // `rect` filled with `color`
  kText,  // `text` in `color` on `background`, its cell at `rect`
  kIcon,  // `icon` with its top left corner at `rect`'s, `rect` its size
  kLine,  // from `from` to `to`, leaving out the end point, with a pen of `pen_style`,
          // `pen_width` and `color`
  kBlit,  // `bitmap` from `source` onward copied onto `rect` by `raster_operation`
};

struct DrawCall {
  DrawKind kind = DrawKind::kFill;
  RECT rect{};
  COLORREF color = 0;
  COLORREF background = 0;
  std::string text;
  HICON icon = 0;
  POINT from{};
  POINT to{};
  int pen_style = 0;
  int pen_width = 0;
  HBITMAP bitmap = 0;
  POINT source{};
  DWORD raster_operation = 0;

  bool operator==(const DrawCall&) const = default;
};

// The window's drawing calls since it was made or its list was cleared; empty for no window.
TARKEN_API std::vector<DrawCall> DisplayList(HWND window);
TARKEN_API void ClearDisplayList(HWND window);

// Adds a call to the window's list. Inside the platform: the device contexts record through it.
void RecordDrawCall(HWND window, DrawCall call);

}  // namespace platform
