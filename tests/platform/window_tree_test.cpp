// SPDX-License-Identifier: Apache-2.0
#include "platform/window_tree.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "tests/platform/dialog_recorder.h"

namespace {

using dialog_test::Commands;
using dialog_test::Log;
using dialog_test::RecordingObserver;
using dialog_test::ScopedDialog;
using platform::WindowChange;

// Checks the window tree from the program's side: state, text, lists, geometry, creation and
// destruction of dialogs made from text templates. Results are seen in three places: the getters,
// the log of messages that reached the dialog procedure, and an observer that hears changes to the
// tree. Program changes reach observers but not the procedure, except that setting an edit's text
// sends EN_CHANGE. Creating a dialog logs WM_INITDIALOG, so a test clears the log after creation
// where that must not count. The later tests use procedures of their own to destroy or inspect a
// dialog while it is being called.
constexpr const char* kTemplate =
    "caption \"Controls\"\n"
    "size 263 210\n"
    "radio 101 \"A\" 26 27 71 10 auto group\n"
    "radio 102 \"B\" 26 40 71 10 auto\n"
    "checkbox 201 \"Check\" 26 60 71 10 auto\n"
    "push 301 \"Defaults\" 200 185 50 14\n"
    "edit 401 \"start\" 52 25 100 12\n"
    "combo 501 \"\" 35 40 84 50\n"
    "static -1 \"Label\" 0 0 20 8\n";

class WindowTreeTest : public dialog_test::DialogTest {};

TEST_F(WindowTreeTest, ProgrammaticChangesNotifyNoProcedureButAreAnnounced) {
  ScopedDialog dialog(kTemplate);
  Log().clear();
  // Created after the dialog, so the changes list holds nothing from its creation.
  RecordingObserver observer;
  const HWND a = dialog.item(101);
  const HWND b = dialog.item(102);

  EXPECT_TRUE(CheckDlgButton(dialog.handle(), 101, 1));
  EXPECT_TRUE(CheckDlgButton(dialog.handle(), 102, 5));     // any state but 0 checks
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 101), 1u);  // no radio-group logic
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 102), 1u);
  EXPECT_TRUE(CheckDlgButton(dialog.handle(), 101, 1));   // unchanged: not announced again
  EXPECT_FALSE(CheckDlgButton(dialog.handle(), 301, 1));  // a push button has no check state
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 301), 0u);
  EnableWindow(a, FALSE);
  ShowWindow(b, SW_HIDE);
  MoveWindow(a, 1, 2, 3, 4, TRUE);

  // The whole log is checked, not just the commands: enabling, hiding and moving send the
  // procedure nothing at all.
  EXPECT_TRUE(Log().empty());
  // Seven calls give five announcements, in call order. The repeated check of 101 changes nothing
  // and the push button refuses its check, so neither appears.
  const std::vector<RecordingObserver::Change> expected = {{a, WindowChange::kCheck},
                                                           {b, WindowChange::kCheck},
                                                           {a, WindowChange::kEnabled},
                                                           {b, WindowChange::kVisible},
                                                           {a, WindowChange::kMoved}};
  EXPECT_EQ(observer.changes, expected);
}

TEST_F(WindowTreeTest, CheckRadioButtonChecksOneOfTheRange) {
  ScopedDialog dialog(kTemplate);
  CheckDlgButton(dialog.handle(), 101, 1);
  CheckDlgButton(dialog.handle(), 201, 1);
  // The range is given by the first and last id, not by the template's group marks, so 101 is
  // cleared because it lies between 101 and 102. Unlike a user's click, this sends no BN_CLICKED.
  CheckRadioButton(dialog.handle(), 101, 102, 102);
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 101), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 102), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 201), 1u);  // outside the range
  EXPECT_TRUE(Commands().empty());
}

TEST_F(WindowTreeTest, SettingAnEditsTextSendsEnChangeOnly) {
  ScopedDialog dialog(kTemplate);
  Log().clear();
  const HWND edit = dialog.item(401);
  EXPECT_TRUE(SetDlgItemText(dialog.handle(), 401, "stored"));
  EXPECT_TRUE(SetDlgItemText(dialog.handle(), 401, "stored"));  // the same text notifies again
  EXPECT_TRUE(SetDlgItemText(dialog.handle(), 301, "Reset"));   // a button's caption: no notification
  // The new text is not compared with the old one, so a procedure that sets the same edit's text
  // while handling EN_CHANGE is called again for that change.
  const std::vector<dialog_test::Command> expected = {{401, EN_CHANGE, edit}, {401, EN_CHANGE, edit}};
  EXPECT_EQ(Commands(), expected);
  char caption[16];
  GetDlgItemText(dialog.handle(), 301, caption, sizeof caption);
  EXPECT_STREQ(caption, "Reset");
}

TEST_F(WindowTreeTest, TextLimitBindsTheUserNotTheProgram) {
  ScopedDialog dialog(kTemplate);
  SendDlgItemMessage(dialog.handle(), 401, EM_LIMITTEXT, 3, 0);
  // All 17 characters are stored in spite of the limit of 3; the limit is applied to typing and
  // pasting.
  SetDlgItemText(dialog.handle(), 401, "longer than three");
  char text[64];
  EXPECT_EQ(GetDlgItemText(dialog.handle(), 401, text, sizeof text), 17);
  EXPECT_STREQ(text, "longer than three");
  EXPECT_EQ(platform::DescribeWindow(dialog.item(401))->limit, 3);
  // A limit of 0 does not forbid text but restores the largest limit, 65535.
  SendDlgItemMessage(dialog.handle(), 401, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(platform::DescribeWindow(dialog.item(401))->limit, 65535);
}

TEST_F(WindowTreeTest, GetDlgItemTextCutsAtTheBufferAndTerminates) {
  ScopedDialog dialog(kTemplate);
  // Filled with a letter so that the terminator checked below can only come from the call.
  char text[4] = {'x', 'x', 'x', 'x'};
  // The size includes the terminator: four bytes hold "sta" and a zero, and the result counts the
  // three characters without it. A size of 1 leaves room for the zero alone, hence 0 and an empty
  // string.
  EXPECT_EQ(GetDlgItemText(dialog.handle(), 401, text, sizeof text), 3);
  EXPECT_STREQ(text, "sta");
  EXPECT_EQ(GetDlgItemText(dialog.handle(), 401, text, 1), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(WindowTreeTest, ListsKeepEntriesInOrderAndRefuseIndexesTheyLack) {
  ScopedDialog dialog(kTemplate);
  const HWND list = dialog.item(501);
  for (const char* entry : {"None", "One Corner, Portrait", "Dual, Portrait"}) {
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 3);
  // Adding entries selects none of them, so the list starts without a current entry.
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_SETCURSEL, 2, 0), 2);
  char text[32];
  // The window text of a list is its selected entry.
  GetWindowText(list, text, sizeof text);
  EXPECT_STREQ(text, "Dual, Portrait");

  // 3 is the first index past the end, and 0xFFFF is -1 in a 16-bit word.
  for (const WPARAM outside : {WPARAM{3}, WPARAM{0xFFFF}, WPARAM{70}}) {
    // Entry 1 is selected anew for each index, which shows that a refused index also clears the
    // selection instead of keeping the old one.
    SendMessage(list, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessage(list, CB_SETCURSEL, outside, 0), CB_ERR);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR) << outside;
  }
  SendMessage(list, CB_SETCURSEL, 1, 0);
  // Emptying the list drops the selection with the entries; a kept index would point at nothing.
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
  // Selecting from the program sends no CBN_SELCHANGE, unlike a choice made through the user input
  // functions.
  EXPECT_TRUE(Commands().empty());
}

TEST_F(WindowTreeTest, EditSelectionFollowsTheOldPacking) {
  ScopedDialog dialog(kTemplate);
  const HWND edit = dialog.item(401);  // "start"
  // Both ends travel in lParam, the start in the low word and the end in the high word, with
  // wParam 0. Reversed ends are put in order, so 4 and 1 select from 1 to 4.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 1));
  EXPECT_EQ(platform::DescribeWindow(edit)->selection_start, 1);
  EXPECT_EQ(platform::DescribeWindow(edit)->selection_end, 4);
  // An end of 0xFFFF means the end of the text, here 5.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 0xFFFF));
  EXPECT_EQ(platform::DescribeWindow(edit)->selection_end, 5);
  // A start of 0xFFFF selects nothing and puts the caret at the end, whatever the other word says.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
  EXPECT_EQ(platform::DescribeWindow(edit)->selection_start, 5);
  EXPECT_EQ(platform::DescribeWindow(edit)->selection_end, 5);
}

TEST_F(WindowTreeTest, DialogUnitsBecomePixelsByTheTemplateFont) {
  ScopedDialog dialog(kTemplate);
  RECT rect{};
  GetClientRect(dialog.handle(), &rect);
  // The default font has base units of 6 by 13 pixels, with 4 horizontal and 8 vertical dialog
  // units to one base unit. 394.5 becomes 395 and 341.25 becomes 341.
  EXPECT_EQ(rect.right, 395);   // 263 * 6 / 4, rounded
  EXPECT_EQ(rect.bottom, 341);  // 210 * 13 / 8, rounded
  GetWindowRect(dialog.item(101), &rect);
  // Left is 26 * 6 / 4 = 39 and top 27 * 13 / 8 = 43.875, so 44. The width 106.5 becomes 107 and
  // the height 16.25 becomes 16. The dialog itself lies at the screen's origin, so nothing is
  // added.
  EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}), (std::array{39, 44, 39 + 107, 44 + 16}));

  // The larger font has base units of 8 by 16, so both factors are 2: x goes from 4 to 8 and y
  // from 8 to 16.
  ScopedDialog large("size 100 100\nfont \"MS Sans Serif\" 10\n");
  RECT units{4, 8, 8, 16};
  MapDialogRect(large.handle(), &units);
  EXPECT_EQ((std::array{units.left, units.top, units.right, units.bottom}), (std::array{8, 16, 16, 32}));
}

TEST_F(WindowTreeTest, ScreenPositionsAddUpTheAncestors) {
  ScopedDialog owner("size 200 200\n");
  ScopedDialog page("size 100 100\nstatic 7 \"\" 4 8 4 8\n", dialog_test::RecordingProcedure, 0, owner.handle());
  // MoveWindow takes pixels, and for the page they count from its owner.
  MoveWindow(owner.handle(), 100, 50, 300, 300, TRUE);
  MoveWindow(page.handle(), 10, 20, 150, 150, TRUE);
  RECT rect{};
  GetWindowRect(page.item(7), &rect);
  // The static lies at 6, 13 in the page. Across, 100 + 10 + 6 = 116; down, 50 + 20 + 13 = 83. Its
  // size of 6 by 13 gives the far corner 122, 96.
  EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}), (std::array{116, 83, 122, 96}));
  EXPECT_EQ(GetParent(page.handle()), owner.handle());
  EXPECT_EQ(platform::ChildWindows(owner.handle()), std::vector<HWND>{page.handle()});
}

TEST_F(WindowTreeTest, VisibilityLooksAtTheAncestorsButDescribeShowsTheOwnState) {
  ScopedDialog dialog(kTemplate);
  const HWND check = dialog.item(201);
  // ShowWindow tells whether the window was visible before, while EnableWindow below tells whether
  // it was disabled before, so their results read in opposite senses.
  EXPECT_FALSE(ShowWindow(dialog.handle(), SW_HIDE) == FALSE);  // was visible
  EXPECT_FALSE(IsWindowVisible(check));
  // Hiding the dialog leaves the control's own flag alone. That is why showing the dialog again
  // brings the control back without a call for it.
  EXPECT_TRUE(platform::DescribeWindow(check)->visible);
  ShowWindow(dialog.handle(), SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(check));
  EXPECT_FALSE(EnableWindow(check, FALSE));  // was enabled
  EXPECT_TRUE(EnableWindow(check, FALSE));   // was disabled
  EXPECT_FALSE(IsWindowEnabled(check));
}

TEST_F(WindowTreeTest, WindowLongsBelongToDialogs) {
  ScopedDialog dialog(kTemplate);
  int record = 0;
  // The result is the previous value, 0 for a fresh slot. A whole pointer has to survive the round
  // trip, because dialogs keep the address of their record here.
  EXPECT_EQ(SetWindowLong(dialog.handle(), DWL_USER, reinterpret_cast<LPARAM>(&record)), 0);
  EXPECT_EQ(GetWindowLong(dialog.handle(), DWL_USER), reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(SetWindowLong(dialog.handle(), DWL_USER, 42), reinterpret_cast<LPARAM>(&record));
  SetWindowLong(dialog.handle(), DWL_MSGRESULT, 7);
  EXPECT_EQ(GetWindowLong(dialog.handle(), DWL_MSGRESULT), 7);
  // The two slots are independent: storing the message result leaves the 42.
  EXPECT_EQ(GetWindowLong(dialog.handle(), DWL_USER), 42);
  // An offset other than the two slots is refused. The 0 returned could also be an old value, so
  // the read that follows is what shows that nothing was stored.
  EXPECT_EQ(SetWindowLong(dialog.handle(), 4, 1), 0);
  EXPECT_EQ(GetWindowLong(dialog.handle(), 4), 0);
  // A control has no slots, so the 9 is not kept.
  EXPECT_EQ(SetWindowLong(dialog.item(401), DWL_USER, 9), 0);
  EXPECT_EQ(GetWindowLong(dialog.item(401), DWL_USER), 0);
}

TEST_F(WindowTreeTest, DescribeShowsWhatTheUserSees) {
  ScopedDialog dialog(
      "caption \"Info\"\nsize 100 50\n"
      "edit 1026 \"\" 0 0 40 12 password\n"
      "icon 1111 \"\" 0 0 18 20 icon=143\n"
      "checkbox 1020 \"Face Up\" 0 0 50 10 auto\n");
  SetDlgItemText(dialog.handle(), 1026, "secret");
  CheckDlgButton(dialog.handle(), 1020, 1);
  const platform::WindowInfo edit = *platform::DescribeWindow(dialog.item(1026));
  // One asterisk stands for each of the six characters. Masking applies to the description only;
  // GetDlgItemText still returns the real text.
  EXPECT_EQ(edit.text, "******");
  EXPECT_EQ(edit.kind, platform::WindowKind::kEdit);
  char text[16];
  GetDlgItemText(dialog.handle(), 1026, text, sizeof text);
  EXPECT_STREQ(text, "secret");
  const platform::WindowInfo icon = *platform::DescribeWindow(dialog.item(1111));
  EXPECT_EQ(icon.icon, 143);
  EXPECT_EQ(icon.icon_handle, 0);  // no module holds the picture
  const platform::WindowInfo check = *platform::DescribeWindow(dialog.item(1020));
  EXPECT_EQ(check.caption, "Face Up");
  EXPECT_EQ(check.checked, 1);
  const platform::WindowInfo whole = *platform::DescribeWindow(dialog.handle());
  EXPECT_EQ(whole.caption, "Info");
  // The template names no font, so this is the default one.
  EXPECT_EQ(whole.font_name, "MS Sans Serif");
  EXPECT_EQ(platform::ChildWindows(dialog.handle()).size(), 3u);
}

// Every operation on a control that the template lacks or that was destroyed does nothing.
TEST_F(WindowTreeTest, MissingAndDestroyedControlsDoNothing) {
  ScopedDialog dialog(kTemplate);
  // The handle is fetched before the destruction because GetDlgItem can no longer find the control
  // afterwards.
  const HWND destroyed = dialog.item(201);
  ASSERT_TRUE(DestroyWindow(destroyed));
  EXPECT_FALSE(DestroyWindow(destroyed));
  Log().clear();
  // Created after the destruction, so its list must stay empty to the end of the test.
  RecordingObserver observer;
  // 201 existed and was destroyed, 999 was not in the template; both have to behave alike.
  for (const int id : {201, 999}) {
    const HWND dlg = dialog.handle();
    SCOPED_TRACE(id);
    EXPECT_EQ(GetDlgItem(dlg, id), 0);
    EXPECT_FALSE(CheckDlgButton(dlg, id, 1));
    EXPECT_EQ(IsDlgButtonChecked(dlg, id), 0u);
    EXPECT_FALSE(SetDlgItemText(dlg, id, "x"));
    // Starts with text so that the empty string below shows that the failing call clears the
    // buffer, and a caller does not read old content as an answer.
    char text[8] = "garbage";
    EXPECT_EQ(GetDlgItemText(dlg, id, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);
  }
  RECT rect{1, 2, 3, 4};
  EXPECT_FALSE(GetWindowRect(destroyed, &rect));
  // A failing GetWindowRect zeroes the rectangle instead of leaving the caller's values.
  EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}), (std::array{0, 0, 0, 0}));
  EXPECT_FALSE(EnableWindow(destroyed, FALSE));
  EXPECT_FALSE(ShowWindow(destroyed, SW_HIDE));
  EXPECT_FALSE(MoveWindow(destroyed, 0, 0, 1, 1, TRUE));
  EXPECT_FALSE(IsWindow(destroyed));
  EXPECT_FALSE(platform::input::Click(destroyed));
  EXPECT_FALSE(platform::DescribeWindow(destroyed));
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(observer.changes.empty());
  EXPECT_EQ(platform::ChildWindows(dialog.handle()).size(), 6u);  // the destroyed one is not listed
}

TEST_F(WindowTreeTest, DestroyingADialogTellsItFirstThenRemovesChildrenBeforeIt) {
  const HWND dialog = platform::CreateDialogFromText(0, kTemplate, 0, dialog_test::RecordingProcedure, 0);
  // Taken before the destruction, because the list is needed afterwards to compare the
  // announcements.
  const std::vector<HWND> children = platform::ChildWindows(dialog);
  Log().clear();
  RecordingObserver observer;
  ASSERT_TRUE(DestroyWindow(dialog));
  // The controls send the procedure nothing when they go; the single message is the dialog's own
  // WM_DESTROY.
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].message, WM_DESTROY);
  // Seven controls and the dialog make eight announcements, the controls in the order in which
  // they are listed and the dialog last.
  ASSERT_EQ(observer.changes.size(), children.size() + 1);
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(observer.changes[i], (RecordingObserver::Change{children[i], WindowChange::kDestroyed}));
    EXPECT_FALSE(IsWindow(children[i]));
  }
  EXPECT_EQ(observer.changes.back(), (RecordingObserver::Change{dialog, WindowChange::kDestroyed}));
}

// Destroying the dialog sends WM_DESTROY, which enters this procedure again and calls
// DestroyWindow a second time for the same window. The nested call must neither recurse without
// end nor destroy anything twice.
BOOL DestroyOnCommand(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND || message == WM_DESTROY) DestroyWindow(window);
  return TRUE;
}

// Destroys the dialog before its creation has returned, so the creator must get 0 and not a dead
// handle.
BOOL DestroyOnInit(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) DestroyWindow(window);
  return TRUE;
}

TEST_F(WindowTreeTest, AProcedureMayDestroyItsDialogWhileItRuns) {
  const HWND dialog = platform::CreateDialogFromText(0, kTemplate, 0, DestroyOnCommand, 0);
  ASSERT_NE(dialog, 0);
  // The click counts as done even though its own notification destroyed the dialog, control
  // included.
  EXPECT_TRUE(platform::input::Click(GetDlgItem(dialog, 201)));
  EXPECT_FALSE(IsWindow(dialog));
  const HWND second = platform::CreateDialogFromText(0, kTemplate, 0, DestroyOnCommand, 0);
  // EN_SETFOCUS arrives as a WM_COMMAND before the first character, so the edit is gone before
  // anything is typed and the call fails.
  EXPECT_FALSE(platform::input::TypeText(GetDlgItem(second, 401), "abc"));  // gone at EN_SETFOCUS
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(platform::CreateDialogFromText(0, kTemplate, 0, DestroyOnInit, 0), 0);
}

// Checks the state at WM_INITDIALOG from inside the procedure, then hands the message on so that
// it is logged as usual. wParam carries the first control with a tab stop: 102, since 101 has
// none.
BOOL RecordInit(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // The controls exist when the procedure initialises.
    EXPECT_NE(GetDlgItem(window, 101), 0);
    EXPECT_EQ(wparam, GetDlgItem(window, 102));
  }
  return dialog_test::RecordingProcedure(window, message, wparam, lparam);
}

TEST_F(WindowTreeTest, WmInitDialogCarriesTheCreatorsValueAndTheFirstTabStop) {
  ScopedDialog dialog("size 10 10\nradio 101 \"\" 0 0 1 1\nradio 102 \"\" 0 0 1 1 tabstop\n", RecordInit, 1234);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].message, WM_INITDIALOG);
  // The 1234 given at creation arrives unchanged, which is how a creator passes a record to its
  // procedure.
  EXPECT_EQ(Log()[0].lparam, 1234);
  EXPECT_EQ(platform::FocusedWindow(), 0);  // nothing takes the focus by itself
  // A parent that is no window makes the creation fail with 0.
  EXPECT_EQ(platform::CreateDialogFromText(0, "size 1 1", 999, dialog_test::RecordingProcedure, 0), 0);
}

}  // namespace
