// SPDX-License-Identifier: Apache-2.0
#include "platform/user_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/platform/dialog_recorder.h"

namespace {

using dialog_test::Command;
using dialog_test::CommandCodes;
using dialog_test::Commands;
using dialog_test::Log;
using dialog_test::ScopedDialog;
namespace input = platform::input;

// Plays a user on a dialog built from a text template and checks what the controls hold afterwards
// and which notifications the dialog procedure received, in exact order. Input goes in through the
// input functions; state is read back through dialog-item calls and DescribeWindow, and messages
// through the shared log, as Commands() or CommandCodes(). Setting an edit's text from the program
// logs an EN_CHANGE too, so tests clear the log between preparing a state and the input they
// measure. Focus carries over from one input call to the next within a test, which is why a second
// call on the same edit shows no EN_SETFOCUS.
constexpr const char* kTemplate =
    "size 263 210\n"
    "radio 101 \"A\" 0 0 10 10 auto group\n"
    "radio 102 \"B\" 0 0 10 10 auto\n"
    "checkbox 150 \"In the group, not a radio\" 0 0 10 10 auto\n"
    "radio 103 \"C (hidden)\" 0 0 10 10 auto hidden\n"
    "static 199 \"Next group\" 0 0 10 10 group\n"
    "radio 104 \"D\" 0 0 10 10 auto\n"
    "radio 105 \"E\" 0 0 10 10 auto\n"
    "checkbox 201 \"Auto\" 0 0 10 10 auto\n"
    "checkbox 202 \"Manual\" 0 0 10 10\n"
    "push 301 \"Defaults\" 0 0 10 10\n"
    "edit 401 \"\" 0 0 10 10 limit=5\n"
    "edit 402 \"\" 0 0 10 10 multiline wantreturn\n"
    "edit 403 \"\" 0 0 10 10 multiline\n"
    "edit 404 \"\" 0 0 10 10 number\n"
    "edit 405 \"\" 0 0 10 10 readonly\n"
    "combo 501 \"\" 0 0 10 10\n"
    "combo 502 \"\" 0 0 10 10\n"
    "static 601 \"Label\" 0 0 10 10\n";

class UserInputTest : public dialog_test::DialogTest {
 protected:
  // The dialog is a member, so it already exists when this runs. The log is cleared last, after
  // the list is filled, so that expected notifications start from the test's own first input.
  void SetUp() override {
    dialog_test::DialogTest::SetUp();
    // Three entries make 0 to 2 the valid indexes of list 501. List 502 is left empty on purpose,
    // for the tests that need a list without entries.
    for (const char* entry : {"First", "Second", "Third"}) {
      SendDlgItemMessage(dialog_.handle(), 501, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    Log().clear();
  }

  // Reads through a 256-byte buffer, so a longer text would come back cut. A control that does not
  // exist reads as an empty string, not as a failure.
  std::string Text(int id) {
    char text[256];
    GetDlgItemText(dialog_.handle(), id, text, sizeof text);
    return text;
  }
  // A result of 0 means unchecked, but also a control without a check state or no such control.
  UINT Checked(int id) { return IsDlgButtonChecked(dialog_.handle(), id); }
  HWND Item(int id) { return dialog_.item(id); }

  ScopedDialog dialog_{kTemplate};
};

// The ids in checked_after must stand in the order in which the test collects them, with 150 last,
// because the two vectors are compared element by element.
struct RadioCase {
  int click;
  std::vector<int> checked_before;
  std::vector<int> checked_after;
};

// Joins the dialog fixture with the case parameter, so each case starts from a fresh dialog with
// nothing checked by an earlier one.
class RadioGroupTest : public UserInputTest, public ::testing::WithParamInterface<RadioCase> {};

// The group runs from the control that starts it up to the next control that starts one; only radio
// buttons are unchecked, hidden ones among them.
TEST_P(RadioGroupTest, ClickChecksTheButtonAndUnchecksTheRestOfItsGroup) {
  // CheckDlgButton applies no group logic, so several radio buttons of one group can be checked at
  // once here. That lets a case show that a click clears all of them and not just one.
  for (const int id : GetParam().checked_before) CheckDlgButton(dialog_.handle(), id, 1);
  ASSERT_TRUE(input::Click(Item(GetParam().click)));
  std::vector<int> checked;
  for (const int id : {101, 102, 103, 104, 105, 150}) {
    if (Checked(id) != 0) checked.push_back(id);
  }
  EXPECT_EQ(checked, GetParam().checked_after);
  // The buttons that lose their check send nothing: the one notification comes from the clicked
  // button, and taking the focus adds none.
  EXPECT_EQ(Commands(), (std::vector<Command>{{GetParam().click, BN_CLICKED, Item(GetParam().click)}}));
}

// In the first case the group runs from 101 to just before static 199. A click on 102 clears 101
// and the hidden 103, leaves 150 because it is a checkbox, and leaves 104 because it lies past
// 199. In the third case the group starts at 199, a static, so 105 clears 104 and 101 stays.
INSTANTIATE_TEST_SUITE_P(Groups, RadioGroupTest,
                         ::testing::Values(RadioCase{102, {101, 103, 150, 104}, {102, 104, 150}},
                                           RadioCase{101, {101}, {101}},  // already checked: still BN_CLICKED
                                           RadioCase{105, {101, 104}, {101, 105}}, RadioCase{104, {}, {104}}));

// Without a group mark the search backwards ends at the first control of the dialog, so both
// buttons form one group and the click on 2 clears 1.
TEST_F(UserInputTest, RadioGroupStartsAtTheFirstControlWhenNoneStartsOne) {
  ScopedDialog dialog("size 10 10\nradio 1 \"\" 0 0 1 1 auto\nradio 2 \"\" 0 0 1 1 auto\n");
  CheckDlgButton(dialog.handle(), 1, 1);
  input::Click(dialog.item(2));
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 1), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), 2), 1u);
}

TEST_F(UserInputTest, ButtonsAndNotificationPacking) {
  ASSERT_TRUE(input::Click(Item(201)));
  EXPECT_EQ(Checked(201), 1u);
  input::Click(Item(201));
  EXPECT_EQ(Checked(201), 0u);
  input::Click(Item(202));  // not automatic: the procedure decides
  EXPECT_EQ(Checked(202), 0u);
  input::Click(Item(301));
  EXPECT_FALSE(input::Click(Item(601)));  // a static takes no click
  EXPECT_FALSE(input::Click(Item(401)));

  // Two entries come from 201 and one each from 202 and 301. The refused clicks on the static and
  // on the edit log nothing, so the entry of 301 is the last one, at index 3.
  ASSERT_EQ(Log().size(), 4u);
  // wParam: the id; lParam: the control in the low word, the code in the high word.
  EXPECT_EQ(Log()[3].message, WM_COMMAND);
  EXPECT_EQ(Log()[3].wparam, 301);
  EXPECT_EQ(Log()[3].lparam, MAKELPARAM(Item(301), BN_CLICKED));
}

TEST_F(UserInputTest, HiddenAndDisabledControlsAndDialogsTakeNoInput) {
  EnableWindow(Item(201), FALSE);
  EXPECT_FALSE(input::Click(Item(201)));
  EXPECT_FALSE(input::Click(Item(103)));  // hidden in the template
  // Control 202 is itself enabled and visible; the state of its dialog alone makes the click fail.
  EnableWindow(dialog_.handle(), FALSE);
  EXPECT_FALSE(input::Click(Item(202)));
  EXPECT_FALSE(input::TypeText(Item(401), "x"));
  // Enabled again before it is hidden, so the refusal that follows can come from the hidden dialog
  // alone.
  EnableWindow(dialog_.handle(), TRUE);
  ShowWindow(dialog_.handle(), SW_HIDE);
  EXPECT_FALSE(input::ChooseListItem(Item(501), 0));
  // Refused input must not even move the focus, since typing into 401 would otherwise log an
  // EN_SETFOCUS before the first character.
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Checked(201), 0u);
}

TEST_F(UserInputTest, TypingStopsAtTheLimitWithAChangePerKeystroke) {
  ASSERT_TRUE(input::TypeText(Item(401), "abcdefg"));
  EXPECT_EQ(Text(401), "abcde");
  // Seven keys meet a limit of five: five changes, then one EN_MAXTEXT for each of the two keys
  // that no longer fit. The focus code comes first because the edit did not have the focus yet.
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE,
                                               EN_MAXTEXT, EN_MAXTEXT}));
  Log().clear();
  input::TypeText(Item(401), "xy");  // replaces the whole text
  EXPECT_EQ(Text(401), "xy");
  // Emptying the old text sends no change of its own; the two codes belong to "x" and "y".
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_CHANGE, EN_CHANGE}));
}

TEST_F(UserInputTest, TypingAtTheCaretAndDeleting) {
  SetDlgItemText(dialog_.handle(), 401, "abc");
  // A position of -1 means the end of the text. With the caret at 0 the "d" would land in front
  // and the two backspaces would leave "abc".
  ASSERT_TRUE(input::PlaceCaret(Item(401), -1));
  Log().clear();
  input::TypeKeys(Item(401), "d\b\b");
  EXPECT_EQ(Text(401), "ab");
  input::PlaceCaret(Item(401), 0);
  input::TypeKeys(Item(401), "\b");      // nothing before the caret: no change
  input::TypeKeys(Item(401), "\t\x01");  // control characters are ignored
  EXPECT_EQ(Text(401), "ab");
  // One change for "d", which gives "abcd", and one for each of the two backspaces that follow.
  // The keys typed at position 0 add none.
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
}

TEST_F(UserInputTest, EnterStartsALineOnlyWhereTheEditTakesIt) {
  // A typed line feed is stored as CR LF, the line end that edit controls use.
  input::TypeText(Item(402), "one\ntwo");
  EXPECT_EQ(Text(402), "one\r\ntwo");
  // Three backspaces remove "two" and the fourth removes CR and LF together. Removed byte by byte,
  // a stray CR would be left after "one".
  input::TypeKeys(Item(402), "\b\b\b\b");  // the line break goes as a whole
  EXPECT_EQ(Text(402), "one");
  // Being multi-line is not enough: without wantreturn the line feed is dropped and the text runs
  // on, just as in the single-line edit 401.
  input::TypeText(Item(403), "one\ntwo");
  EXPECT_EQ(Text(403), "onetwo");
  input::TypeText(Item(401), "a\nb");
  EXPECT_EQ(Text(401), "ab");
}

TEST_F(UserInputTest, NumberAndReadOnlyEditsRefuseKeys) {
  // The letter is skipped and typing goes on, so the "2" after it still arrives.
  input::TypeText(Item(404), "1a2");
  EXPECT_EQ(Text(404), "12");
  SetDlgItemText(dialog_.handle(), 405, "fixed");
  Log().clear();
  input::TypeText(Item(405), "x");
  input::PasteText(Item(405), "y");
  EXPECT_EQ(Text(405), "fixed");
  // A read-only edit still takes the focus, and 404 loses it first. Neither the key nor the paste
  // yields EN_CHANGE or EN_MAXTEXT.
  EXPECT_EQ(Commands(), (std::vector<Command>{{404, EN_KILLFOCUS, Item(404)}, {405, EN_SETFOCUS, Item(405)}}));
}

TEST_F(UserInputTest, PastingIsCutAtTheLimitAndNotifiesOnce) {
  // Replaces the template's limit of 5. The first 23 bytes of the pasted text end exactly after
  // "long".
  SendMessage(Item(401), EM_LIMITTEXT, 23, 0);
  ASSERT_TRUE(input::PasteText(Item(401), "A thirty character long owner."));
  EXPECT_EQ(Text(401), "A thirty character long");
  // A cut paste reports EN_MAXTEXT before EN_CHANGE, the reverse of typing past the limit, and the
  // whole paste counts as one change.
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_SETFOCUS, EN_MAXTEXT, EN_CHANGE}));
  Log().clear();
  // The full text is 23 bytes and would fit, so the cut comes from the line break alone and no
  // EN_MAXTEXT is sent.
  input::PasteText(Item(401), "first line\r\nsecond line");  // one line only
  EXPECT_EQ(Text(401), "first line");
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_CHANGE}));
  input::PasteText(Item(402), "first line\r\nsecond line");
  EXPECT_EQ(Text(402), "first line\r\nsecond line");
}

// The limit counts bytes, and a UTF-8 character goes in whole or not at all, so a text never ends
// inside one: "\xC3\xAB" is one character of two bytes, "\xE2\x82\xAC" one of three.
TEST_F(UserInputTest, TheLimitNeverSplitsAUtf8Character) {
  // "Z", "o" and the two-byte character use four of the five bytes, so the three-byte euro sign is
  // refused. A character of several bytes counts as one keystroke and sends one EN_CHANGE.
  ASSERT_TRUE(input::TypeText(Item(401), "Zo\xC3\xAB\xE2\x82\xAC"));
  EXPECT_EQ(Text(401), "Zo\xC3\xAB") << "the euro sign does not fit the last byte";
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_MAXTEXT}));
  input::TypeKeys(Item(401), "\b");
  EXPECT_EQ(Text(401), "Zo") << "backspace deletes the whole character";
  Log().clear();
  // The last character would need bytes five and six, so the paste stops after four bytes and
  // leaves the fifth unused.
  input::PasteText(Item(401), "abcd\xC3\xAB");
  EXPECT_EQ(Text(401), "abcd");
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_MAXTEXT, EN_CHANGE}));
  // The byte E9 announces a three-byte UTF-8 character, but another E9 cannot continue one, so
  // each byte counts alone: three letters and two of the bytes fill the five.
  input::PasteText(Item(401), "abc\xE9\xE9\xE9");  // 8-bit text that is not UTF-8: cut by bytes
  EXPECT_EQ(Text(401), "abc\xE9\xE9");
}

TEST_F(UserInputTest, SelectingAndPastingOverTheSelection) {
  // Returns byte offsets, not character counts. The id must name an existing control, as the
  // description is used without a check.
  const auto selection = [this](int id) {
    const auto info = platform::DescribeWindow(Item(id));
    return std::pair<int, int>(info->selection_start, info->selection_end);
  };
  SetDlgItemText(dialog_.handle(), 401, "abcd");
  Log().clear();
  ASSERT_TRUE(input::SelectText(Item(401), 3, 1));
  EXPECT_EQ(selection(401), (std::pair<int, int>(1, 3))) << "kept from the smaller end";
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_SETFOCUS})) << "selecting notifies nobody";
  Log().clear();
  // The selection covers "bc", so "a" and "d" remain and the limit of five leaves three bytes,
  // just enough for "XYZ". The caret then stands behind the inserted text, at 1 + 3 = 4.
  ASSERT_TRUE(input::PasteOverSelection(Item(401), "XYZ\r\nmore"));
  EXPECT_EQ(Text(401), "aXYZd") << "the first line, in the room the limit leaves";
  EXPECT_EQ(selection(401), (std::pair<int, int>(4, 4)));
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_CHANGE}));
  Log().clear();
  input::PasteOverSelection(Item(401), "12");  // no room left, nothing selected
  EXPECT_EQ(Text(401), "aXYZd");
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{EN_MAXTEXT}));
  input::SelectText(Item(401), -3, 99);
  EXPECT_EQ(selection(401), (std::pair<int, int>(0, 5))) << "cut to the text";

  // An end never falls inside a character: a UTF-8 character, a CR LF.
  SetDlgItemText(dialog_.handle(), 402, "Zo\xC3\xAB\r\nb");
  // The two-byte character occupies offsets 2 and 3, so an end at 3 moves back to 2. CR and LF are
  // at 4 and 5, so an end at 5 moves back to 4.
  input::SelectText(Item(402), 0, 3);
  EXPECT_EQ(selection(402), (std::pair<int, int>(0, 2)));
  input::SelectText(Item(402), 5, 5);
  EXPECT_EQ(selection(402), (std::pair<int, int>(4, 4)));
  // Nothing is selected at offset 4, so this inserts in front of the CR LF already there, and that
  // line break follows the pasted "2".
  input::PasteOverSelection(Item(402), "1\r\n2");
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the "1" would become part of the escape before it.
  EXPECT_EQ(Text(402),
            "Zo\xC3\xAB"
            "1\r\n2\r\nb")
      << "a multi-line edit takes every line";
  EXPECT_FALSE(input::SelectText(Item(601), 0, 1)) << "no edit";
}

TEST_F(UserInputTest, FocusMovesWithNotificationsOfTheLosingControlFirst) {
  SetDlgItemText(dialog_.handle(), 401, "abc");
  Log().clear();
  ASSERT_TRUE(input::SetFocus(Item(401)));
  EXPECT_EQ(platform::DescribeWindow(Item(401))->selection_end, 3);  // tabbing in selects the text
  EXPECT_TRUE(input::SetFocus(Item(401)));                           // no second notification
  input::SetFocus(Item(501));
  input::Click(Item(201));  // a click takes the focus; buttons send no focus codes
  // The list takes the focus before it opens, so CBN_SETFOCUS precedes CBN_DROPDOWN. An empty list
  // opens as well.
  input::OpenDropDown(Item(502));
  // The first call takes the focus away and the second fails, because the control no longer has
  // it.
  EXPECT_TRUE(input::KillFocus(Item(502)));
  EXPECT_FALSE(input::KillFocus(Item(502)));
  EXPECT_FALSE(input::SetFocus(Item(601)));
  // Moving from 401 to 501 shows EN_KILLFOCUS before CBN_SETFOCUS. The button's turn with the
  // focus is visible only through the CBN_KILLFOCUS of 501 before its click.
  const std::vector<Command> expected = {{401, EN_SETFOCUS, Item(401)},  {401, EN_KILLFOCUS, Item(401)},
                                         {501, CBN_SETFOCUS, Item(501)}, {501, CBN_KILLFOCUS, Item(501)},
                                         {201, BN_CLICKED, Item(201)},   {502, CBN_SETFOCUS, Item(502)},
                                         {502, CBN_DROPDOWN, Item(502)}, {502, CBN_KILLFOCUS, Item(502)}};
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(platform::FocusedWindow(), 0);
}

TEST_F(UserInputTest, ChoosingAListItem) {
  ASSERT_TRUE(input::ChooseListItem(Item(501), 2));
  EXPECT_EQ(SendMessage(Item(501), CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(input::ChooseListItem(Item(501), 2));  // the same entry again still notifies
  EXPECT_FALSE(input::ChooseListItem(Item(501), 3));
  EXPECT_FALSE(input::ChooseListItem(Item(501), -1));
  EXPECT_FALSE(input::ChooseListItem(Item(502), 0));  // an empty list
  // The three refused choices add nothing. The attempt on 502 does not take the focus either, or a
  // CBN_KILLFOCUS of 501 would follow.
  EXPECT_EQ(CommandCodes(), (std::vector<UINT>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_F(UserInputTest, ObserversSeeTheUsersChanges) {
  // Registered after the dialog was set up, so it records just the click, and the focus moves
  // before the check mark changes.
  dialog_test::RecordingObserver observer;
  input::Click(Item(201));
  using Change = dialog_test::RecordingObserver::Change;
  EXPECT_EQ(observer.changes, (std::vector<Change>{{Item(201), platform::WindowChange::kFocus},
                                                   {Item(201), platform::WindowChange::kCheck}}));
}

}  // namespace
