// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/icon_list_item.h"

#include <cstdint>
#include <string>

#include "keyword_controls/control_keywords.h"
#include "keyword_controls/keyword_host.h"
#include "keyword_controls/paper_sizes.h"
#include "platform/device_context.h"
#include "platform/display_list.h"
#include "platform/focus.h"
#include "platform/icons.h"
#include "platform/system_metrics.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"

namespace keyword_controls {
namespace {

// Draws one item of the icon list in layers: background, name, icon, focus frame and constrained
// mark, each over the ones before. DrawIconListItem first has PictureOf choose the option and its
// icon, then hands the draw request to the helpers, which share its device context. The colours
// set for a selected item serve both the background and the name, and are put back at the end. The
// chosen option also goes into the constrained query, whose answer is stored in the item's data.
constexpr int kIconTopMargin = 5;  // pixels between the item's top and its icon
constexpr int kTextGap = 5;        // pixels between the icon box and the text
constexpr std::size_t kShortenedName = 9;

struct ItemPicture {
  WORD option;
  WORD icon;
};

// The sign of the data's low word decides: 0xFFFF is -1 and takes its option from the host's
// setting. Otherwise the item's index is the option, so item 4 reads its width from key 2104 and
// its height from key 2004.
ItemPicture PictureOf(const OemSession& session, const DRAWITEMSTRUCT& item) {
  if (static_cast<int16_t>(item.itemData & 0xFFFF) < 0) {
    return {static_cast<WORD>(GetHostDword(session, kNegativeItemOptionKey) & 0xFFFF), kNegativeItemIcon};
  }
  const auto option = static_cast<WORD>(item.itemID);
  const auto width = static_cast<int32_t>(GetHostDword(session, static_cast<WORD>(kPaperWidthKeys + option)));
  const auto height = static_cast<int32_t>(GetHostDword(session, static_cast<WORD>(kPaperHeightKeys + option)));
  return {option, PaperIcon(width, height)};
}

std::string ItemText(const DRAWITEMSTRUCT& item) {
  const LRESULT length = SendMessage(item.hwndItem, CB_GETLBTEXTLEN, static_cast<WPARAM>(item.itemID), 0);
  // This covers an empty entry as well as CB_ERR, which is negative and would become a huge size.
  if (length <= 0) return {};
  // The extra character is room for the closing zero that CB_GETLBTEXT writes; the resize below
  // takes it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(item.hwndItem, CB_GETLBTEXT, static_cast<WPARAM>(item.itemID), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A name as wide as the item or wider is cut to its first nine characters, and then, when it is
// still that wide, by one more.
void FitName(HDC dc, std::string& name, int item_width) {
  if (TextWidth(dc, name) < item_width) return;
  // "Letter Transverse" becomes "Letter Tr". A name that is already shorter keeps its length here
  // and can lose only the one character below.
  if (name.size() > kShortenedName) name.resize(kShortenedName);
  if (TextWidth(dc, name) >= item_width && !name.empty()) name.pop_back();
}

void DrawName(const DRAWITEMSTRUCT& item, int icon_height, int text_height) {
  const RECT& box = item.rcItem;
  // The text starts below the icon's height plus the gap, and its box is one and a half text
  // heights tall: with top 0, icon height 32 and text height 16, it runs from 37 to 61.
  const int top = box.top + icon_height + kTextGap;
  RECT text_box{box.left, top, box.right, top + text_height * 3 / 2};
  std::string name = ItemText(item);
  FitName(item.hDC, name, box.right - box.left);
  // DT_NOPREFIX shows an "&" in a paper's name as it is instead of underlining the next character.
  DrawText(item.hDC, name.c_str(), static_cast<int>(name.size()), &text_box,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawFocusFrame(const DRAWITEMSTRUCT& item) {
  const RECT& box = item.rcItem;
  const HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  const HGDIOBJ previous = SelectObject(item.hDC, dotted);
  MoveTo(item.hDC, box.left, box.top);
  LineTo(item.hDC, box.right - 1, box.top);
  LineTo(item.hDC, box.right - 1, box.bottom);
  LineTo(item.hDC, box.left, box.bottom);
  LineTo(item.hDC, box.left, box.top);
  // The pen must leave the device context before it is deleted, because a selected pen must not be
  // destroyed.
  SelectObject(item.hDC, previous);
  DeleteObject(dotted);
}

// The mask is combined with AND, then the image with OR, both at the image's size.
void DrawConstrainedMark(const OemSession& session, const DRAWITEMSTRUCT& item, int icon_width) {
  const HBITMAP image = LoadHostBitmap(&session, kConstrainedMarkBitmap);
  const HBITMAP mask = LoadHostBitmap(&session, kConstrainedMarkBitmap + 1);
  BITMAP size{};
  // The mark is left out unless both bitmaps load and the image's size is known; the rest of the
  // item is already drawn by then.
  if (image == 0 || mask == 0 || GetObject(image, sizeof size, &size) == 0) return;
  const RECT& box = item.rcItem;
  // This centres an icon's width in the item, while the icon itself starts half its width from the
  // left edge. The two agree when the item is two icons wide: 16 for an icon of 32 in an item of
  // 64.
  const int x = box.left + (box.right - box.left - icon_width) / 2;
  const int y = box.top + kIconTopMargin;
  const HDC memory = CreateCompatibleDC(item.hDC);
  const HGDIOBJ original = SelectObject(memory, mask);
  // Black mask pixels clear the spot and white ones leave it alone, so the OR below puts the
  // image's colours on a cleared ground.
  BitBlt(item.hDC, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCAND);
  SelectObject(memory, image);
  BitBlt(item.hDC, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCPAINT);
  // Putting the original bitmap back frees the host's image from the memory context before that
  // context is deleted.
  SelectObject(memory, original);
  DeleteDC(memory);
}

}  // namespace

void DrawIconListItem(const OemSession& session, const DRAWITEMSTRUCT& item, int text_height) {
  const ItemPicture picture = PictureOf(session, item);
  const int icon_width = GetSystemMetrics(SM_CXICON);
  const int icon_height = GetSystemMetrics(SM_CYICON);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  COLORREF text_color = 0;
  COLORREF background_color = 0;
  if (selected) {
    // Each setter returns the colour it replaces, which is kept for the end of the drawing.
    text_color = SetTextColor(item.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    background_color = SetBkColor(item.hDC, GetSysColor(COLOR_HIGHLIGHT));
  }

  // An empty text with ETO_OPAQUE fills the whole item with the background colour, so it has to
  // follow the colour change and come before everything else that is drawn.
  ExtTextOut(item.hDC, 0, 0, ETO_OPAQUE, &item.rcItem, "", 0, nullptr);
  DrawName(item, icon_height, text_height);
  // Without an icon the name, frame and mark are still drawn.
  if (const HICON icon = LoadHostIcon(&session, picture.icon)) {
    DrawIcon(item.hDC, item.rcItem.left + icon_width / 2, item.rcItem.top + kIconTopMargin, icon);
    DestroyIcon(icon);
  }
  if (selected && GetFocus() == item.hwndItem) DrawFocusFrame(item);
  const WORD constrained = IsKeywordOptionConstrained(session, kPaperKeyword, picture.option);
  if (constrained != 0) DrawConstrainedMark(session, item, icon_width);
  // Keeping the low word matters for the next drawing: PictureOf reads its sign, so an item with
  // 0xFFFF there stays a negative item whatever the high word says.
  SendMessage(item.hwndItem, CB_SETITEMDATA, static_cast<WPARAM>(item.itemID),
              MAKELPARAM(static_cast<WORD>(item.itemData & 0xFFFF), constrained));

  // The device context belongs to the caller, so a selected item must not leave its highlight
  // colours behind for later drawing.
  if (selected) {
    SetTextColor(item.hDC, text_color);
    SetBkColor(item.hDC, background_color);
  }
}

}  // namespace keyword_controls
