// SPDX-License-Identifier: Apache-2.0
// The owner-drawn icon list item, drawn on the recording host's answers and read back from the
// list's display list.
#include "keyword_controls/icon_list_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyword_controls/paper_sizes.h"
#include "platform/device_context.h"
#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/display_list.h"
#include "platform/focus.h"
#include "platform/gdi_objects.h"
#include "platform/icons.h"
#include "platform/module.h"
#include "platform/system_metrics.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/support/icon_text.h"
#include "tests/support/session_fixture.h"

namespace {

namespace kc = keyword_controls;
using platform::DrawCall;
using platform::DrawKind;
using recording_host::Answers;
using recording_host::Keys;

// Draws single items of a combo box and checks three results: the recorded drawing calls, the
// questions put to the host, and the item data left behind. A test first fills the host's keys,
// icons, bitmaps and constraints, because the host is asked while the item is drawn. Draw then
// sets the item's data, draws it once and returns the calls in order: background, text, icon,
// focus frame, constraint mark, with the parts that don't apply left out. The edit beside the list
// is there to take the focus away from it.
constexpr const char* kListTemplate =
    "size 200 120\n"
    "combo 1502 \"\" 10 10 120 100 tabstop\n"
    "edit 1503 \"\" 10 100 40 12 tabstop\n";

// A 32 by 32 icon of the host's.
HICON HostIcon(HMODULE& module) {
  // Static, because the resource table below holds only a pointer into this text, which must
  // outlive the function. The module goes back through the parameter so that TearDown can free it.
  static const std::string text = test_support::SolidIconText(32, '1');
  static const platform::EmbeddedFile files[] = {
      {"9.icon", reinterpret_cast<const unsigned char*>(text.data()), text.size()}};
  module = platform::testing::CreateTableModule({});
  platform::AttachModuleResources(module, files, 1);
  return LoadIcon(module, MAKEINTRESOURCE(9));
}

class IconListItemTest : public test_support::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    dialog_ = platform::CreateDialogFromText(0, kListTemplate, 0, nullptr, 0);
    ASSERT_NE(dialog_, 0);
    list_ = GetDlgItem(dialog_, 1502);
    // The tests pick names by index, so the order counts: 0 is short enough to be drawn whole, 1
    // and 2 are too wide for the rectangle.
    for (const char* name : {"Letter", "WWWWWWWWWWWW", "A Very Long Name"}) {
      SendMessage(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    icon_ = HostIcon(icon_module_);
    ASSERT_NE(icon_, 0);
    dc_ = GetDC(list_);
  }
  void TearDown() override {
    ReleaseDC(list_, dc_);
    DestroyWindow(dialog_);
    FreeLibrary(icon_module_);
    SessionFixture::TearDown();
  }

  // Draws item `index` with its data and state in a 100 by 60 rectangle at (4, 60).
  std::vector<DrawCall> Draw(UINT index, DWORD data, UINT state) {
    SendMessage(list_, CB_SETITEMDATA, index, static_cast<LPARAM>(data));
    // Cleared after the data is set and just before drawing, so the returned list holds this one
    // draw and nothing from earlier ones.
    platform::ClearDisplayList(list_);
    const DRAWITEMSTRUCT item{ODT_COMBOBOX, 1502, index, 0, state, list_, dc_, RECT{4, 60, 104, 120}, data};
    kc::DrawIconListItem(session(), item, 16);
    return platform::DisplayList(list_);
  }
  DWORD ItemData(UINT index) const { return static_cast<DWORD>(SendMessage(list_, CB_GETITEMDATA, index, 0)); }
  // Joins the arguments of all calls to one callback in call order, so two reads of two arguments
  // each come back as four numbers, such as 2100, 1, 2000, 1.
  std::vector<int64_t> ArgumentsOf(const std::string& callback) const {
    std::vector<int64_t> arguments;
    for (const recording_host::Call& call : recording_host::Calls()) {
      if (call.name == callback) arguments.insert(arguments.end(), call.arguments.begin(), call.arguments.end());
    }
    return arguments;
  }

  HWND dialog_ = 0;
  HWND list_ = 0;
  HDC dc_ = 0;
  HMODULE icon_module_ = 0;
  HICON icon_ = 0;
};

TEST_F(IconListItemTest, APlainItemShowsItsPapersIconAboveItsName) {
  Keys()[2100] = 613;  // within two points of Letter
  Keys()[2000] = 790;
  Answers().icons[21] = icon_;
  const std::vector<DrawCall> list = Draw(0, 0x00000000, 0);

  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].kind, DrawKind::kFill);
  EXPECT_EQ(list[0].rect.left, 4);
  EXPECT_EQ(list[0].rect.bottom, 120);
  EXPECT_EQ(list[0].color, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(list[1].kind, DrawKind::kText);
  EXPECT_EQ(list[1].text, "Letter");
  const int width = 7 + 7 + 4 + 4 + 7 + 5;  // L e t t e r
  // The letters add up to 34, so centring in the 100 wide rectangle gives 4 + 33 = 37. The top is
  // 60 + 32 + 5 + 4 = 101, the 4 centring a text 16 high in a box of 24.
  EXPECT_EQ(list[1].rect.left, 4 + (100 - width) / 2);
  // The text box starts 5 below the icon box and is one and a half text heights tall.
  EXPECT_EQ(list[1].rect.top, 60 + 32 + 5 + (24 - 16) / 2);
  EXPECT_EQ(list[1].color, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(list[2].kind, DrawKind::kIcon);
  EXPECT_EQ(list[2].icon, icon_);
  EXPECT_EQ(list[2].rect.left, 4 + 16);
  EXPECT_EQ(list[2].rect.top, 60 + 5);

  EXPECT_EQ(ArgumentsOf("DRVGetDword"), (std::vector<int64_t>{2100, 1, 2000, 1}));
  EXPECT_EQ(ArgumentsOf("DRVLoadIcon"), (std::vector<int64_t>{21}));
  EXPECT_EQ(ArgumentsOf("DRVIsKeywordOptionConstrained"), (std::vector<int64_t>{3400, 0}));
  EXPECT_EQ(ItemData(0), 0u);
}

TEST_F(IconListItemTest, ASelectedConstrainedItemInTheFocusedListHasHighlightFrameAndMark) {
  // The item's data is 0xFFFF, which is -1 as a signed low word. Such an item takes its option
  // from key 567 instead of from its data: the low word of 0x00030002 is 2, the option the host is
  // then asked about and finds constrained.
  Keys()[567] = 0x00030002;  // the option of an item whose data is negative, in the low word
  Answers().icons[kc::kNegativeItemIcon] = icon_;
  Answers().constrained_options.insert({3400, 2});
  const HBITMAP image = CreateBitmap(24, 20, 1, 4, nullptr);
  const HBITMAP mask = CreateBitmap(24, 20, 1, 1, nullptr);
  Answers().bitmaps[3652] = image;
  Answers().bitmaps[3653] = mask;
  SetFocus(list_);
  // Sets an unusual colour before drawing. SetTextColor returns the previous colour, so the call
  // at the end both checks that the draw put this one back and restores the original.
  const COLORREF text_color = SetTextColor(dc_, RGB(1, 2, 3));

  const std::vector<DrawCall> list = Draw(1, 0x0000FFFF, ODS_SELECTED);

  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0].color, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(list[1].color, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(list[1].background, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(list[2].kind, DrawKind::kIcon);
  // The right edge runs at 103, one inside the rectangle's 104, while the bottom edge runs at 120
  // itself.
  const std::vector<std::pair<POINT, POINT>> frame = {
      {{4, 60}, {103, 60}}, {{103, 60}, {103, 120}}, {{103, 120}, {4, 120}}, {{4, 120}, {4, 60}}};
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const DrawCall& line = list[3 + i];
    EXPECT_EQ(line.kind, DrawKind::kLine) << i;
    EXPECT_EQ(line.pen_style, PS_DOT) << i;
    EXPECT_EQ(line.color, RGB(0, 0, 0)) << i;
    EXPECT_EQ(line.from.x, frame[i].first.x) << i;
    EXPECT_EQ(line.from.y, frame[i].first.y) << i;
    EXPECT_EQ(line.to.x, frame[i].second.x) << i;
    EXPECT_EQ(line.to.y, frame[i].second.y) << i;
  }
  // Works out to 38, 65, 62, 85: the left edge centres a 32 wide icon, but the size is the
  // bitmap's own 24 by 20.
  const RECT mark{4 + (100 - 32) / 2, 65, 4 + (100 - 32) / 2 + 24, 85};
  EXPECT_EQ(list[7].kind, DrawKind::kBlit);
  // The mask must come before the image: SRCAND clears the mark's shape, then SRCPAINT ORs the
  // picture into it. Swapped, the mask would cut into the picture.
  EXPECT_EQ(list[7].bitmap, mask);
  EXPECT_EQ(list[7].raster_operation, SRCAND);
  EXPECT_EQ(list[7].rect.left, mark.left);
  EXPECT_EQ(list[7].rect.top, mark.top);
  EXPECT_EQ(list[7].rect.right, mark.right);
  EXPECT_EQ(list[7].rect.bottom, mark.bottom);
  EXPECT_EQ(list[8].bitmap, image);
  EXPECT_EQ(list[8].raster_operation, SRCPAINT);
  EXPECT_EQ(list[8].rect.right, mark.right);

  EXPECT_EQ(ArgumentsOf("DRVGetDword"), (std::vector<int64_t>{567, 1}));
  EXPECT_EQ(ArgumentsOf("DRVLoadIcon"), (std::vector<int64_t>{kc::kNegativeItemIcon}));
  EXPECT_EQ(ArgumentsOf("DRVIsKeywordOptionConstrained"), (std::vector<int64_t>{3400, 2}));
  EXPECT_EQ(ItemData(1), 0x0001FFFFu) << "the constrained answer in the high word";
  EXPECT_EQ(SetTextColor(dc_, text_color), RGB(1, 2, 3)) << "the colours are restored";
  // DeleteObject fails for a bitmap still selected into a device context, so success shows that
  // the draw has let go of it.
  EXPECT_TRUE(DeleteObject(image)) << "the host's bitmaps are no longer held";
  EXPECT_TRUE(DeleteObject(mask));
}

TEST_F(IconListItemTest, WithoutTheFocusOrTheHostsPicturesLessIsDrawn) {
  Answers().constrained_options.insert({3400, 1});  // but the host has no bitmaps
  SetFocus(GetDlgItem(dialog_, 1503));
  // The low word 1 is the option asked about, and the old high word 5 must be replaced by the
  // answer, not combined with it. Though selected, the item gets no frame because the edit has the
  // focus. Both bitmaps are still asked for; with neither supplied, no mark is drawn.
  const std::vector<DrawCall> list = Draw(1, 0x00050001, ODS_SELECTED);
  ASSERT_EQ(list.size(), 2u) << "no icon, no frame, no mark";
  EXPECT_EQ(list[0].kind, DrawKind::kFill);
  EXPECT_EQ(list[1].kind, DrawKind::kText);
  EXPECT_EQ(ArgumentsOf("DRVLoadIcon"), (std::vector<int64_t>{kc::kUnknownPaperIcon}));
  EXPECT_EQ(ArgumentsOf("DRVLoadBitmap"), (std::vector<int64_t>{3652, 3653}));
  EXPECT_EQ(ItemData(1), 0x00010001u) << "the low word stays, the high word is the answer";
}

TEST_F(IconListItemTest, NamesAsWideAsTheItemAreCut) {
  struct Case {
    UINT index;
    const char* drawn;
  };
  const Case cases[] = {
      {0, "Letter"},
      {1, "WWWWWWWW"},   // nine W are still 117 wide: one more goes, and no more
      {2, "A Very Lo"},  // nine characters, 59 wide
  };
  for (const Case& c : cases) {
    const std::vector<DrawCall> list = Draw(c.index, 0, 0);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[1].text, c.drawn);
  }
}

}  // namespace
