// SPDX-License-Identifier: Apache-2.0
// Device contexts: what text is measured and drawn with. A window's context draws into the
// window's display list (display_list.h), in the window's client coordinates; a memory context
// holds a bitmap and is only a source for BitBlt. Every context measures with the system font
// (system_font.h), which no call changes.
//
// A context starts with black text on a white background and the stock black pen. Drawing calls on
// a context that cannot draw (a memory context, a released one, one whose window has gone) do
// nothing and return FALSE or 0.
#pragma once

#include "platform/color.h"
#include "platform/coordinates.h"
#include "platform/gdi_objects.h"
#include "platform/rect.h"
#include "platform/types.h"

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;  // fill the rectangle with the background colour first

// DrawText formats. Lines are never broken: the text is laid out as one line, as DT_SINGLELINE
// asks, at the left and top of the rectangle unless these say otherwise.
inline constexpr UINT DT_CENTER = 0x0001;   // centred between left and right
inline constexpr UINT DT_VCENTER = 0x0004;  // centred between top and bottom
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOPREFIX = 0x0800;  // "&" is a character like any other; without it an
                                             // "&" is not drawn and "&&" draws one "&"

struct TEXTMETRIC {
  int tmHeight;
  int tmAveCharWidth;
  int tmMaxCharWidth;
};

// A context for drawing into the window; 0 for no window. ReleaseDC gives it back: 1, or 0 when
// the context is not that window's.
TARKEN_EXPORT HDC GetDC(HWND window);
TARKEN_EXPORT int ReleaseDC(HWND window, HDC dc);
// A memory context, holding a 1 by 1 monochrome bitmap until another is selected; `dc` (0 for the
// screen) is not used. DeleteDC ends it and lets go of what it holds.
TARKEN_EXPORT HDC CreateCompatibleDC(HDC dc);
TARKEN_EXPORT BOOL DeleteDC(HDC dc);

// Selects a pen into any context, or a bitmap into a memory context (a bitmap may be in one
// context at a time); returns the object of that kind it replaces, 0 on failure.
TARKEN_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Set the colours of text and of the background behind it; return the colour replaced, or
// 0xFFFFFFFF for no context.
TARKEN_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
TARKEN_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);

TARKEN_EXPORT BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// The width and height in pixels of the first `count` characters of the text.
TARKEN_EXPORT BOOL GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size);

// Draws `count` characters of the text with its cell's top left corner at x, y; with ETO_OPAQUE
// it first fills the rectangle with the background colour. The character spacing is not used.
TARKEN_EXPORT BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                              const int*);
// Draws the first `count` characters of the text (-1: all of it) in the rectangle as the format
// says; returns the height of the text, 0 on failure.
TARKEN_EXPORT int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);
// Draws the icon at its full size with its top left corner at x, y.
TARKEN_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Moves the current position; returns the one before, x in the low word and y in the high word.
TARKEN_EXPORT DWORD MoveTo(HDC dc, int x, int y);
// Draws a line with the context's pen from the current position up to (not including) x, y, which
// becomes the current position.
TARKEN_EXPORT BOOL LineTo(HDC dc, int x, int y);
// Copies `width` by `height` pixels of the bitmap in the memory context `source`, from sx, sy on,
// onto x, y of the window context `dc`, combined by SRCCOPY, SRCAND or SRCPAINT.
TARKEN_EXPORT BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy,
                          DWORD raster_operation);
