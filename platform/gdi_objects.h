// SPDX-License-Identifier: Apache-2.0
// Drawing objects behind 16-bit handles: pens, which lines are drawn with, and bitmaps, which a
// memory device context holds and BitBlt copies from. The headless platform records what is drawn
// (display_list.h) rather than making pixels, so a bitmap keeps its size and format, not its bits.
//
// Stock objects belong to the platform: DeleteObject leaves them alone. An object that a device
// context holds cannot be deleted until the context lets it go.
#pragma once

#include "platform/color.h"
#include "platform/types.h"

using HGDIOBJ = HANDLE;
using HPEN = HGDIOBJ;
using HBITMAP = HGDIOBJ;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;

// GetStockObject indexes.
inline constexpr int BLACK_PEN = 7;

struct BITMAP {
  int bmWidth;
  int bmHeight;
  int bmPlanes;
  int bmBitsPixel;
};

// A new pen; 0 for a style other than PS_SOLID or PS_DOT.
TARKEN_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
// A new bitmap of that size and format; 0 for a size or format that makes no bitmap. The pixels
// are not kept.
TARKEN_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void*);
// The stock object of that index, 0 for an index the platform does not know.
TARKEN_EXPORT HGDIOBJ GetStockObject(int index);
// Copies a bitmap's description (a BITMAP) into `buffer` when `size` leaves room for it; returns the
// bytes copied, 0 for anything else.
TARKEN_EXPORT int GetObject(HGDIOBJ object, int size, void* buffer);
// Deletes the object; FALSE while a device context holds it, or for a handle that names none.
TARKEN_EXPORT BOOL DeleteObject(HGDIOBJ object);

namespace platform {

enum class GdiObjectKind : uint8_t { kPen, kBitmap };

struct GdiObject {
  GdiObjectKind kind = GdiObjectKind::kPen;
  bool stock = false;
  int holders = 0;  // device contexts that hold the object now
  // Pens.
  int pen_style = PS_SOLID;
  int pen_width = 1;
  COLORREF pen_color = 0;
  // Bitmaps.
  BITMAP bitmap{};
};

// The object behind a handle, null for none. Inside the platform: device contexts count their hold
// on the objects they select.
GdiObject* LookUpGdiObject(HGDIOBJ object);

// The 1 by 1 monochrome bitmap that a memory device context holds before one is selected into it.
HBITMAP DefaultBitmap();

}  // namespace platform
