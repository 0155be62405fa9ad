// SPDX-License-Identifier: Apache-2.0
#include "platform/device_context.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/display_list.h"
#include "platform/handle_table.h"
#include "platform/icons.h"
#include "platform/single_thread.h"
#include "platform/system_font.h"
#include "platform/window_tree.h"

namespace {

using platform::DrawCall;
using platform::DrawKind;
using platform::GdiObject;
using platform::GdiObjectKind;

// Keeps device contexts in a handle table and turns drawing calls into DrawCall records for the
// context's window. GetDC opens a window context and ReleaseDC ends it; CreateCompatibleDC and
// DeleteDC do the same for memory contexts, which cannot be drawn into and serve BitBlt as its
// source. Colours, pen, bitmap and position stay in the context from call to call, and a record
// takes the values it needs at the moment it is made. Selected pens and bitmaps carry a holder
// count, which AddContext, SelectObject and RemoveContext keep in balance.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

struct DeviceContext {
  HWND window = 0;  // the window drawn into; 0 for a memory context
  bool memory = false;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF background_color = RGB(255, 255, 255);
  // The pen and bitmap selected here are counted in their objects' holders, so a change to either
  // handle must go with Hold and LetGo.
  HPEN pen = 0;
  HBITMAP bitmap = 0;  // memory contexts only
  // Where the next LineTo starts; set by MoveTo and by LineTo itself.
  POINT position{};
};

platform::HandleTable<DeviceContext>& Contexts() {
  static platform::HandleTable<DeviceContext> contexts;
  return contexts;
}

// Every lookup of a context passes through here, and with it the check that the caller is on the
// platform thread.
DeviceContext* FindContext(HDC dc) {
  platform::AssertPlatformThread();
  return dc == 0 ? nullptr : Contexts().Find(dc);
}

// The context when it can draw into a window that still exists, else null.
DeviceContext* FindDrawingContext(HDC dc) {
  DeviceContext* context = FindContext(dc);
  return context != nullptr && !context->memory && IsWindow(context->window) ? context : nullptr;
}

// Counts one more context that has the object selected; a handle that names no object is passed
// over, as with the bitmap of a window context.
void Hold(HGDIOBJ object) {
  if (GdiObject* found = platform::LookUpGdiObject(object)) ++found->holders;
}

void LetGo(HGDIOBJ object) {
  if (GdiObject* found = platform::LookUpGdiObject(object); found != nullptr && found->holders > 0) {
    --found->holders;
  }
}

HDC AddContext(HWND window, bool memory) {
  auto context = std::make_unique<DeviceContext>();
  context->window = window;
  context->memory = memory;
  context->pen = GetStockObject(BLACK_PEN);
  if (memory) context->bitmap = platform::DefaultBitmap();
  // Copied out because the move below leaves the local pointer empty.
  const HPEN pen = context->pen;
  const HBITMAP bitmap = context->bitmap;
  const HDC dc = Contexts().Add(std::move(context));
  // Nothing has been held yet, so a failed Add leaves the holder counts as they were.
  if (dc == 0) return 0;
  Hold(pen);
  Hold(bitmap);
  return dc;
}

// Lets go of the objects before the table entry is removed, because the context reference must not
// be used after that.
void RemoveContext(HDC dc, DeviceContext& context) {
  LetGo(context.pen);
  LetGo(context.bitmap);
  Contexts().Remove(dc);
}

// The text that is drawn for DrawText's text: without DT_NOPREFIX an "&" is not drawn and "&&"
// draws one "&".
std::string DrawnText(std::string_view text, UINT format) {
  // With the prefix rule on, "&Save && Exit" becomes "Save & Exit": the first "&" is skipped and S
  // copied, and of the pair only the second is copied. A lone "&" at the end draws nothing.
  if ((format & DT_NOPREFIX) != 0) return std::string(text);
  std::string drawn;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      ++i;  // the "&" marks the character after it, which is drawn
      if (i == text.size()) break;
    }
    drawn += text[i];
  }
  return drawn;
}

// Takes x and y as the top left corner of the text and derives the rest of the rectangle from the
// system font's measures.
void RecordText(const DeviceContext& context, int x, int y, std::string_view text) {
  DrawCall call;
  call.kind = DrawKind::kText;
  call.rect = RECT{x, y, x + platform::SystemFontTextWidth(text), y + platform::SystemFont().height};
  call.color = context.text_color;
  call.background = context.background_color;
  call.text = std::string(text);
  platform::RecordDrawCall(context.window, std::move(call));
}

bool IsKnownRasterOperation(DWORD operation) {
  return operation == SRCCOPY || operation == SRCAND || operation == SRCPAINT;
}

}  // namespace

HDC GetDC(HWND window) { return IsWindow(window) ? AddContext(window, false) : 0; }

// Compares handles without asking whether the window still exists, so a context can be released
// after its window is gone. Memory contexts are refused; they end with DeleteDC.
int ReleaseDC(HWND window, HDC dc) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr || context->memory || context->window != window) return 0;
  RemoveContext(dc, *context);
  return 1;
}

// The context passed in is ignored, so 0 works as well; the new one starts with the default bitmap
// selected.
HDC CreateCompatibleDC(HDC) {
  platform::AssertPlatformThread();
  return AddContext(0, true);
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr || !context->memory) return FALSE;
  RemoveContext(dc, *context);
  return TRUE;
}

// The object's kind picks the slot, and the handle that was in it is returned so that the caller
// can put it back later. An answer of 0 means that nothing changed.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = FindContext(dc);
  const GdiObject* found = platform::LookUpGdiObject(object);
  if (context == nullptr || found == nullptr) return 0;
  HGDIOBJ* slot = found->kind == GdiObjectKind::kPen ? &context->pen : &context->bitmap;
  if (found->kind == GdiObjectKind::kBitmap) {
    // Only memory contexts take bitmaps.
    if (!context->memory) return 0;
    // A bitmap is in one context at a time; the stock bitmap may be in any number.
    if (found->holders > 0 && !found->stock && *slot != object) return 0;
  }
  const HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  // The context now counts as a holder of the new object and no longer of the old one, which frees
  // an ordinary bitmap for selection elsewhere.
  Hold(object);
  LetGo(previous);
  *slot = object;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* context = FindContext(dc);
  // No colour made by RGB equals this answer, since RGB leaves the top byte 0.
  if (context == nullptr) return kInvalidColor;
  return std::exchange(context->text_color, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr) return kInvalidColor;
  return std::exchange(context->background_color, color);
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  if (FindContext(dc) == nullptr || metrics == nullptr) return FALSE;
  const platform::SystemFontMetrics& font = platform::SystemFont();
  *metrics = TEXTMETRIC{font.height, font.average_width, font.max_width};
  return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size) {
  // A null text is accepted with a count of 0 and still gets the font's height.
  if (FindContext(dc) == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
    return FALSE;
  }
  const std::string_view measured(text == nullptr ? "" : text, static_cast<std::size_t>(count));
  *size = SIZE{platform::SystemFontTextWidth(measured), platform::SystemFont().height};
  return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int*) {
  const DeviceContext* context = FindDrawingContext(dc);
  const bool opaque = (options & ETO_OPAQUE) != 0;
  if (context == nullptr || (opaque && rect == nullptr) || (text == nullptr && count > 0)) return FALSE;
  // The fill is recorded before the text so that the text lies on top of it. Without ETO_OPAQUE
  // the rectangle is not used at all, and in neither case does it clip the text.
  if (opaque) {
    DrawCall fill;
    fill.kind = DrawKind::kFill;
    fill.rect = *rect;
    fill.color = context->background_color;
    platform::RecordDrawCall(context->window, std::move(fill));
  }
  if (count > 0) RecordText(*context, x, y, std::string_view(text, count));
  return TRUE;
}

int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  const DeviceContext* context = FindDrawingContext(dc);
  if (context == nullptr || rect == nullptr || text == nullptr || count < -1) return 0;
  const std::size_t length = count == -1 ? std::strlen(text) : static_cast<std::size_t>(count);
  const std::string drawn = DrawnText(std::string_view(text, length), format);
  // Measured after the "&" marks are gone, so they do not shift centred text.
  const int width = platform::SystemFontTextWidth(drawn);
  const int height = platform::SystemFont().height;
  int x = rect->left;
  int y = rect->top;
  // With left 10, right 110 and a width of 40, x becomes 10 + (100 - 40) / 2 = 40. Text wider than
  // the rectangle starts left of it: a width of 140 gives -10.
  if ((format & DT_CENTER) != 0) x += (rect->right - rect->left - width) / 2;
  if ((format & DT_VCENTER) != 0) y += (rect->bottom - rect->top - height) / 2;
  if (!drawn.empty()) RecordText(*context, x, y, drawn);
  // The height of one line, also for an empty text, for which no call is recorded.
  return height;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const DeviceContext* context = FindDrawingContext(dc);
  const std::optional<platform::IconImage> image = platform::GetIconImage(icon);
  // The image is needed for its size alone: the icon is recorded at its own width and height,
  // unscaled.
  if (context == nullptr || !image) return FALSE;
  DrawCall call;
  call.kind = DrawKind::kIcon;
  call.rect = RECT{x, y, x + image->width, y + image->height};
  call.icon = icon;
  platform::RecordDrawCall(context->window, std::move(call));
  return TRUE;
}

DWORD MoveTo(HDC dc, int x, int y) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr) return 0;
  const POINT previous = std::exchange(context->position, POINT{x, y});
  // Packs the previous position with x in the low word and y in the high word: (5, 7) gives
  // 0x00070005. A negative coordinate keeps its low 16 bits, so -1 becomes 0xFFFF.
  return static_cast<DWORD>(static_cast<WORD>(previous.x)) | (static_cast<DWORD>(static_cast<WORD>(previous.y)) << 16);
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* context = FindDrawingContext(dc);
  const GdiObject* pen = context != nullptr ? platform::LookUpGdiObject(context->pen) : nullptr;
  if (pen == nullptr) return FALSE;
  DrawCall call;
  call.kind = DrawKind::kLine;
  call.from = context->position;
  call.to = POINT{x, y};
  // Style, width and colour are copied into the record, so selecting another pen later does not
  // change this line.
  call.pen_style = pen->pen_style;
  call.pen_width = pen->pen_width;
  call.color = pen->pen_color;
  platform::RecordDrawCall(context->window, std::move(call));
  // Moving on to the end point lets successive calls draw a connected path: MoveTo (0, 0), LineTo
  // (10, 0) and LineTo (10, 5) record two lines that meet at (10, 0).
  context->position = POINT{x, y};
  return TRUE;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD raster_operation) {
  const DeviceContext* context = FindDrawingContext(dc);
  const DeviceContext* from = FindContext(source);
  // The source must be a memory context, since only those have a bitmap. A width or height of 0 is
  // accepted and still recorded.
  if (context == nullptr || from == nullptr || !from->memory || width < 0 || height < 0 ||
      !IsKnownRasterOperation(raster_operation)) {
    return FALSE;
  }
  DrawCall call;
  call.kind = DrawKind::kBlit;
  call.rect = RECT{x, y, x + width, y + height};
  // Names the bitmap that is selected in the source now; a later SelectObject there does not alter
  // this record.
  call.bitmap = from->bitmap;
  call.source = POINT{sx, sy};
  call.raster_operation = raster_operation;
  platform::RecordDrawCall(context->window, std::move(call));
  return TRUE;
}
