// SPDX-License-Identifier: Apache-2.0
// Device contexts, the system font's metrics, drawing into display lists, window coordinates, spin
// controls and the list entries' values.
#include "platform/device_context.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/coordinates.h"
#include "platform/display_list.h"
#include "platform/focus.h"
#include "platform/gdi_objects.h"
#include "platform/icons.h"
#include "platform/message_beep.h"
#include "platform/module.h"
#include "platform/spin_control.h"
#include "platform/system_metrics.h"
#include "tests/platform/dialog_recorder.h"
#include "tests/support/icon_text.h"

namespace {

using dialog_test::ScopedDialog;
using platform::DrawCall;
using platform::DrawKind;

// Drives a GDI-like window layer through its public calls and compares the results with fixed
// pixel sizes, colours and handles. Nothing is painted on a screen: the tests draw through a
// context, then read back the display list kept for the window and check its entries in the order
// of the calls. Most tests build a fresh dialog from this template and reach its edit (401) and
// combo (501) by id. In tests that use both wrappers the dialog is declared before the context, so
// the context is released while its window still exists.
constexpr const char* kTemplate =
    "size 200 100\n"
    "edit 401 \"\" 10 10 40 12 tabstop\n"
    "combo 501 \"\" 10 30 80 50 tabstop\n";

// A window's context for one test, released at the end.
class ScopedDC {
 public:
  // EXPECT_NE cannot stop the test from here: after a failed GetDC the test carries on with a
  // context of 0.
  explicit ScopedDC(HWND window) : window_(window), dc_(GetDC(window)) { EXPECT_NE(dc_, 0); }
  ~ScopedDC() { ReleaseDC(window_, dc_); }
  ScopedDC(const ScopedDC&) = delete;
  ScopedDC& operator=(const ScopedDC&) = delete;
  // Lets the wrapper stand wherever a drawing call takes an HDC. Ownership stays here, so the
  // caller must not release the result.
  operator HDC() const { return dc_; }

 private:
  // Kept beside the context because ReleaseDC refuses a context paired with another window.
  HWND window_;
  HDC dc_;
};

TEST(SystemFontTest, TextMeasuresByItsCharactersWidths) {
  ScopedDialog dialog(kTemplate);
  ScopedDC dc(dialog.handle());
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(dc, &metrics));
  EXPECT_EQ(metrics.tmHeight, 16);
  EXPECT_EQ(metrics.tmAveCharWidth, 7);
  EXPECT_EQ(metrics.tmMaxCharWidth, 13);  // "W"

  // The count, not the terminator, decides how much is measured: "Will" with count 2 covers only
  // "Wi", 13 + 3 = 16.
  struct Case {
    const char* text;
    int count;
    int width;
  };
  const Case cases[] = {
      {"", 0, 0},          {"x", 1, 7},           {"Wil", 3, 13 + 3 + 3},
      {"Will", 2, 13 + 3}, {"a b", 3, 7 + 4 + 7}, {"\t\xE9", 2, 7 + 7},  // outside the table: the average width
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the call fills in both fields, even for the empty text, which is
    // 0 wide but still 16 high.
    SIZE size{-1, -1};
    ASSERT_TRUE(GetTextExtentPoint(dc, c.text, c.count, &size)) << c.text;
    EXPECT_EQ(size.cx, c.width) << c.text;
    EXPECT_EQ(size.cy, 16) << c.text;
  }
  SIZE size{};
  EXPECT_FALSE(GetTextExtentPoint(dc, "x", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint(0, "x", 1, &size));
}

// Draws on the combo rather than the dialog, so the entries must turn up in that control's own
// list.
TEST(DeviceContextTest, DrawingCallsAreRecordedInOrderWithTheContextsColours) {
  ScopedDialog dialog(kTemplate);
  const HWND window = dialog.item(501);
  ScopedDC dc(window);

  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // The setters answer the colour they replace, which here proves the defaults of a new context:
  // white behind black text.
  EXPECT_EQ(SetBkColor(dc, highlight), RGB(255, 255, 255));
  EXPECT_EQ(SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)), RGB(0, 0, 0));
  const RECT item{0, 0, 100, 40};
  // With ETO_OPAQUE and no characters this fills the rectangle with the background colour. It adds
  // one fill entry and no text entry, which the count of three below relies on.
  ASSERT_TRUE(ExtTextOut(dc, 0, 0, ETO_OPAQUE, &item, "", 0, nullptr));
  RECT text_box{0, 10, 100, 34};
  // A length of -1 means the text runs to its terminator. The result is the height of the text,
  // 16, not that of the box.
  EXPECT_EQ(DrawText(dc, "A&B", -1, &text_box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX), 16);
  EXPECT_EQ(DrawText(dc, "&Tab&&", -1, &text_box, DT_SINGLELINE), 16);

  const std::vector<DrawCall> list = platform::DisplayList(window);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].kind, DrawKind::kFill);
  EXPECT_EQ(list[0].color, highlight);
  EXPECT_EQ(list[0].rect.right, 100);
  EXPECT_EQ(list[1].kind, DrawKind::kText);
  EXPECT_EQ(list[1].text, "A&B");
  // Three characters of 9 pixels make 27, so the centred text starts at (100 - 27) / 2 = 36 in
  // whole pixels. Vertically, the box is 24 high and the text 16, which puts the top at 10 + 4 =
  // 14.
  const int width = 9 + 9 + 9;
  EXPECT_EQ(list[1].rect.left, (100 - width) / 2);
  EXPECT_EQ(list[1].rect.top, 10 + (24 - 16) / 2);
  EXPECT_EQ(list[1].rect.right - list[1].rect.left, width);
  EXPECT_EQ(list[1].color, RGB(255, 255, 255));
  EXPECT_EQ(list[1].background, highlight);
  EXPECT_EQ(list[2].text, "Tab&") << "without DT_NOPREFIX an & marks the next character";
  EXPECT_EQ(list[2].rect.left, 0);
  EXPECT_EQ(list[2].rect.top, 10);

  platform::ClearDisplayList(window);
  EXPECT_TRUE(platform::DisplayList(window).empty());
}

// A line starts where the last call left the position and takes the pen selected at that moment.
// Two lines are drawn dotted and the third after the old pen is back.
TEST(DeviceContextTest, LinesFollowTheCurrentPositionWithTheSelectedPen) {
  ScopedDialog dialog(kTemplate);
  ScopedDC dc(dialog.handle());
  const HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  ASSERT_NE(dotted, 0);
  const HGDIOBJ previous = SelectObject(dc, dotted);
  EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(dotted)) << "a selected pen cannot be deleted";

  MoveTo(dc, 5, 6);
  // MoveTo answers the position it leaves, x in the low word and y in the high word, so this
  // returns the 5, 6 set just before.
  EXPECT_EQ(MoveTo(dc, 1, 2), DWORD{5} | (DWORD{6} << 16));
  ASSERT_TRUE(LineTo(dc, 9, 2));
  ASSERT_TRUE(LineTo(dc, 9, 7));
  EXPECT_EQ(SelectObject(dc, previous), dotted);
  ASSERT_TRUE(LineTo(dc, 1, 7));
  // Deletion succeeds now only because the old pen was selected back first. The list is read
  // afterwards, so its entries must still give the dotted style once the pen is gone.
  EXPECT_TRUE(DeleteObject(dotted));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects stay";
  // Deleting a stock pen reports success but must leave it usable, which selecting it again
  // proves.
  EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_PEN)), 0);

  const std::vector<DrawCall> list = platform::DisplayList(dialog.handle());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].from.x, 1);
  EXPECT_EQ(list[0].from.y, 2);
  EXPECT_EQ(list[0].to.x, 9);
  EXPECT_EQ(list[1].from.x, 9);
  EXPECT_EQ(list[1].to.y, 7);
  EXPECT_EQ(list[1].pen_style, PS_DOT);
  EXPECT_EQ(list[2].pen_style, PS_SOLID);
  EXPECT_EQ(CreatePen(7, 1, 0), 0);
}

TEST(DeviceContextTest, BitmapsAreBlittedFromAMemoryContext) {
  ScopedDialog dialog(kTemplate);
  ScopedDC dc(dialog.handle());
  const HBITMAP mask = CreateBitmap(20, 10, 1, 1, nullptr);
  const HBITMAP image = CreateBitmap(20, 10, 1, 4, nullptr);
  ASSERT_NE(mask, 0);
  ASSERT_NE(image, 0);
  BITMAP size{};
  EXPECT_EQ(GetObject(image, sizeof size, &size), static_cast<int>(sizeof size));
  EXPECT_EQ(size.bmWidth, 20);
  EXPECT_EQ(size.bmHeight, 10);
  // A buffer one byte too small gets 0 rather than a partial description.
  EXPECT_EQ(GetObject(image, sizeof size - 1, &size), 0);
  EXPECT_EQ(CreateBitmap(0, 10, 1, 1, nullptr), 0);
  EXPECT_EQ(CreateBitmap(10, 10, 1, 3, nullptr), 0);

  const HDC memory = CreateCompatibleDC(dc);
  ASSERT_NE(memory, 0);
  EXPECT_EQ(SelectObject(dc, mask), 0) << "a window's context holds no bitmap";
  // A new memory context already holds a bitmap. That handle is kept because selecting it back is
  // what later frees the image for deletion.
  const HGDIOBJ original = SelectObject(memory, mask);
  EXPECT_NE(original, 0);
  const HDC other = CreateCompatibleDC(0);
  EXPECT_EQ(SelectObject(other, mask), 0) << "a bitmap is in one context at a time";
  ASSERT_TRUE(BitBlt(dc, 3, 4, 20, 10, memory, 0, 0, SRCAND));
  // Selecting the image takes the mask out of the context, yet the first entry must go on naming
  // the mask, the bitmap selected when that blit was made.
  SelectObject(memory, image);
  ASSERT_TRUE(BitBlt(dc, 3, 4, 20, 10, memory, 0, 0, SRCPAINT));
  EXPECT_FALSE(BitBlt(dc, 3, 4, 20, 10, memory, 0, 0, 0x00550009)) << "an operation it does not know";
  EXPECT_FALSE(BitBlt(memory, 0, 0, 1, 1, dc, 0, 0, SRCCOPY)) << "a memory context does not draw";
  EXPECT_FALSE(ExtTextOut(memory, 0, 0, 0, nullptr, "x", 1, nullptr));
  EXPECT_FALSE(DeleteObject(image));
  SelectObject(memory, original);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(image));
  EXPECT_TRUE(DeleteObject(mask));
  EXPECT_EQ(GetObject(mask, sizeof size, &size), 0);

  const std::vector<DrawCall> list = platform::DisplayList(dialog.handle());
  // Only the two accepted blits are listed; the refused calls above must leave no entry behind.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].kind, DrawKind::kBlit);
  EXPECT_EQ(list[0].bitmap, mask);
  EXPECT_EQ(list[0].raster_operation, SRCAND);
  EXPECT_EQ(list[0].rect.left, 3);
  EXPECT_EQ(list[0].rect.bottom, 14);
  EXPECT_EQ(list[1].bitmap, image);
  EXPECT_EQ(list[1].raster_operation, SRCPAINT);
}

TEST(DeviceContextTest, IconsDrawAtTheirSize) {
  static const std::string text = test_support::SolidIconText(32, '0');
  // The entry is given the address of the text's bytes, so the string has to outlive its use. The
  // number in the file name is the one LoadIcon asks for below.
  const platform::EmbeddedFile files[] = {{"7.icon", reinterpret_cast<const unsigned char*>(text.data()), text.size()}};
  const HMODULE module = platform::testing::CreateTableModule({});
  platform::AttachModuleResources(module, files, 1);
  const HICON icon = LoadIcon(module, MAKEINTRESOURCE(7));
  ASSERT_NE(icon, 0);

  ScopedDialog dialog(kTemplate);
  ScopedDC dc(dialog.handle());
  ASSERT_TRUE(DrawIcon(dc, 16, 5, icon));
  EXPECT_FALSE(DrawIcon(dc, 16, 5, 0));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(0));
  const std::vector<DrawCall> list = platform::DisplayList(dialog.handle());
  // The refused draw with icon 0 adds nothing, and the entry for the real icon survives
  // DestroyIcon.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, DrawKind::kIcon);
  EXPECT_EQ(list[0].icon, icon);
  EXPECT_EQ(list[0].rect.left, 16);
  // The icon is 32 pixels square, so from 16, 5 it reaches 16 + 32 = 48 and 5 + 32 = 37.
  EXPECT_EQ(list[0].rect.right, 48);
  EXPECT_EQ(list[0].rect.bottom, 37);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
  FreeLibrary(module);
}

// Uses a bare GetDC instead of ScopedDC because the context has to outlive the dialog, which is
// destroyed at the end of the inner block.
TEST(DeviceContextTest, AContextStopsDrawingWhenReleasedOrItsWindowGoes) {
  HWND window = 0;
  HDC dc = 0;
  {
    ScopedDialog dialog(kTemplate);
    window = dialog.handle();
    dc = GetDC(window);
    const RECT box{0, 0, 5, 5};
    ASSERT_TRUE(ExtTextOut(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
    EXPECT_EQ(platform::DisplayList(window).size(), 1u);
  }
  EXPECT_TRUE(platform::DisplayList(window).empty()) << "the list goes with its window";
  const RECT box{0, 0, 5, 5};
  EXPECT_FALSE(ExtTextOut(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
  EXPECT_EQ(ReleaseDC(window + 1, dc), 0) << "another window's context";
  // The refused release above must not use the context up: it can still be released once, even
  // with its window gone, and a second time gives 0.
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(ReleaseDC(window, dc), 0);
  EXPECT_EQ(GetDC(window), 0);
  // A released context has no previous colour to answer, so the call returns the all-ones error
  // value.
  EXPECT_EQ(SetTextColor(dc, 0), 0xFFFFFFFFu);
}

TEST(CoordinatesTest, PointsTurnBetweenScreenAndClientArea) {
  ScopedDialog owner(kTemplate);
  MoveWindow(owner.handle(), 100, 50, 300, 200, TRUE);
  ScopedDialog dialog(kTemplate, dialog_test::RecordingProcedure, 0, owner.handle());
  MoveWindow(dialog.handle(), 10, 20, 200, 100, TRUE);
  const HWND edit = dialog.item(401);
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(edit, &rect));
  // Starts at the edit's corner on the screen, so converting to the dialog's client area gives the
  // edit's place inside the dialog, and converting back must restore the same point.
  POINT point{rect.left, rect.top};
  ASSERT_TRUE(ScreenToClient(dialog.handle(), &point));
  RECT client{};
  ASSERT_TRUE(GetClientRect(edit, &client));
  EXPECT_EQ(point.x, 15) << "10 dialog units at 6 pixels per 4";
  EXPECT_EQ(point.y, 16);
  ASSERT_TRUE(ClientToScreen(dialog.handle(), &point));
  EXPECT_EQ(point.x, rect.left);
  EXPECT_EQ(point.y, rect.top);
  // The offsets add up through the nesting: the owner at 100, the dialog 10 inside it and the edit
  // 15 inside that, 125 in all.
  EXPECT_EQ(rect.left, 100 + 10 + 15);
  EXPECT_EQ(client.right, rect.right - rect.left);
  EXPECT_FALSE(ScreenToClient(0, &point));
  // The failed conversion must leave the point as it was.
  EXPECT_EQ(point.x, rect.left);
}

TEST(SpinControlTest, ThePositionStaysInsideTheRange) {
  ScopedDialog dialog(kTemplate);
  const HWND spin = CreateUpDownControl(dialog.handle(), 601, 52, 10, 10, 12, 100, 0, 40);
  ASSERT_NE(spin, 0);
  EXPECT_EQ(GetDlgItem(dialog.handle(), 601), spin);
  EXPECT_EQ(platform::DescribeWindow(spin)->kind, platform::WindowKind::kSpin);
  // Made after the control, so the count below covers only what the loop causes.
  dialog_test::RecordingObserver observer;

  struct Case {
    int set;
    int previous;
    int position;
  };
  // The cases form a chain: the position one leaves is the previous value the next expects, 40,
  // 50, 100, 0, 100. The position travels as a 16-bit word that is read as signed, so -3 is sent
  // as 0xFFFD and still ends at 0.
  const Case cases[] = {{50, 40, 50}, {150, 50, 100}, {-3, 100, 0}, {0x7FFF, 0, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(c.set), 0)), c.previous) << c.set;
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), c.position) << c.set;
  }
  EXPECT_EQ(observer.changes.size(), 4u);
  // A range whose lower end is the larger, as spin controls start.
  SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(20, 60));
  // The new range pulls the position in at once: the loop left it at 100, and it becomes 60
  // without a new UDM_SETPOS.
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 60);
  SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(-5), 0));
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 20);

  EXPECT_EQ(CreateUpDownControl(0, 601, 0, 0, 1, 1, 1, 0, 0), 0);
  EXPECT_EQ(CreateUpDownControl(dialog.item(401), 602, 0, 0, 1, 1, 1, 0, 0), 0) << "not a dialog";
  EXPECT_TRUE(DestroyWindow(spin));
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 0);
}

TEST(ComboEntryTest, EntriesKeepTheirTextAndValue) {
  ScopedDialog dialog(kTemplate);
  const HWND combo = dialog.item(501);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Letter"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A4"));
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0) << "an entry starts with 0";
  // The value uses the high word too, to show that all 32 bits are kept and not just the low 16.
  EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 1, static_cast<LPARAM>(0xFFFF0007u)), TRUE);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, 1, 0)), 0xFFFF0007u);
  EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 2, 1), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0xFFFF, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 0, 0), 6);
  // Filled with x so that the comparison with "A4" passes only if the terminator is written as
  // well.
  char text[8] = "xxxxxxx";
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 2);
  EXPECT_STREQ(text, "A4");
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), CB_ERR);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("B5"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("C5"));
  // Index 1 held 0xFFFF0007 before the reset; the new entry in that place must not inherit it.
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0) << "values go with their entries";
}

TEST(FocusTest, SetFocusAnswersTheWindowThatHadIt) {
  ScopedDialog dialog(kTemplate);
  // The log is shared by the whole test program, so it is emptied after the dialog is built to
  // leave only the commands caused by the focus changes.
  dialog_test::Log().clear();
  EXPECT_EQ(SetFocus(dialog.item(401)), 0);
  EXPECT_EQ(GetFocus(), dialog.item(401));
  EXPECT_EQ(SetFocus(dialog.item(501)), dialog.item(401));
  // The edit hears that it lost the focus before the combo hears that it gained it.
  EXPECT_EQ(dialog_test::CommandCodes(), (std::vector<UINT>{EN_SETFOCUS, EN_KILLFOCUS, CBN_SETFOCUS}));
  EnableWindow(dialog.item(401), FALSE);
  // A disabled control is refused with 0, and the focus stays on the combo.
  EXPECT_EQ(SetFocus(dialog.item(401)), 0);
  EXPECT_EQ(GetFocus(), dialog.item(501));

  // The count is compared with its earlier value, so beeps from other tests do not matter.
  const std::size_t beeps = platform::testing::BeepCount();
  EXPECT_TRUE(MessageBeep(0));
  EXPECT_EQ(platform::testing::BeepCount(), beeps + 1);
}

}  // namespace
