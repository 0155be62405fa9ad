// SPDX-License-Identifier: Apache-2.0
#include "platform/gdi_objects.h"

#include <cstring>
#include <memory>

#include "platform/handle_table.h"
#include "platform/single_thread.h"

namespace platform {
namespace {

// Keeps pens and bitmaps as records in one handle table that the functions here share. Creation
// checks its arguments, fills a GdiObject and adds it; reading and deletion go through
// LookUpGdiObject, so handle 0 and unknown handles end as a plain failure. Stock objects are made
// once, on first request, with a flag that DeleteObject tests. The table owns its objects, so a
// pointer from a lookup dies when the object is removed.
HandleTable<GdiObject>& Objects() {
  static HandleTable<GdiObject> objects;
  return objects;
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) { return Objects().Add(std::move(object)); }

HGDIOBJ MakeStock(std::unique_ptr<GdiObject> object) {
  // Set before the object enters the table, so no handle to a stock object can reach DeleteObject
  // unmarked.
  object->stock = true;
  return AddObject(std::move(object));
}

std::unique_ptr<GdiObject> MakePen(int style, int width, COLORREF color) {
  auto pen = std::make_unique<GdiObject>();
  pen->kind = GdiObjectKind::kPen;
  pen->pen_style = style;
  pen->pen_width = width;
  pen->pen_color = color;
  return pen;
}

std::unique_ptr<GdiObject> MakeBitmap(int width, int height, int planes, int bits_per_pixel) {
  auto bitmap = std::make_unique<GdiObject>();
  bitmap->kind = GdiObjectKind::kBitmap;
  bitmap->bitmap = BITMAP{width, height, planes, bits_per_pixel};
  return bitmap;
}

}  // namespace

GdiObject* LookUpGdiObject(HGDIOBJ object) {
  AssertPlatformThread();
  return object == 0 ? nullptr : Objects().Find(object);
}

HBITMAP DefaultBitmap() {
  static const HBITMAP bitmap = MakeStock(MakeBitmap(1, 1, 1, 1));
  return bitmap;
}

}  // namespace platform

HPEN CreatePen(int style, int width, COLORREF color) {
  platform::AssertPlatformThread();
  if (style != PS_SOLID && style != PS_DOT) return 0;
  // A width below one draws the thinnest line, one pixel.
  return platform::AddObject(platform::MakePen(style, width < 1 ? 1 : width, color));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void*) {
  platform::AssertPlatformThread();
  constexpr int kLargestSide = 0x7FFF;
  // 8 bits in one plane pass; 16 or 32 bits, or 4 planes, give 0.
  const bool known_format =
      planes == 1 && (bits_per_pixel == 1 || bits_per_pixel == 4 || bits_per_pixel == 8 || bits_per_pixel == 24);
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide || !known_format) return 0;
  return platform::AddObject(platform::MakeBitmap(width, height, planes, bits_per_pixel));
}

HGDIOBJ GetStockObject(int index) {
  platform::AssertPlatformThread();
  if (index != BLACK_PEN) return 0;
  static const HPEN black_pen = platform::MakeStock(platform::MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
  return black_pen;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
  const platform::GdiObject* found = platform::LookUpGdiObject(object);
  // A pen fails here by its kind, and a buffer shorter than a BITMAP gets nothing rather than a
  // partial copy.
  if (found == nullptr || found->kind != platform::GdiObjectKind::kBitmap || buffer == nullptr ||
      size < static_cast<int>(sizeof(BITMAP))) {
    return 0;
  }
  std::memcpy(buffer, &found->bitmap, sizeof(BITMAP));
  return static_cast<int>(sizeof(BITMAP));
}

BOOL DeleteObject(HGDIOBJ object) {
  const platform::GdiObject* found = platform::LookUpGdiObject(object);
  if (found == nullptr) return FALSE;
  // Success without removal: the shared handle stays valid for its other users. Tested before the
  // holders, so a stock object in use gives TRUE too.
  if (found->stock) return TRUE;
  if (found->holders > 0) return FALSE;
  platform::Objects().Remove(object);
  return TRUE;
}
