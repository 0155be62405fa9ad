// SPDX-License-Identifier: Apache-2.0
// The Info page, typed into as a user types: text limits, the change test against the stored record,
// reading back with each field's width, and Defaults.
#include <gtest/gtest.h>

#include <string>

#include "options/job_options.h"
#include "pages/page_exports.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/plugin/hosted_page.h"
#include "tests/plugin/page_fixture.h"
#include "tests/support/sheet_under_test.h"

namespace {

using options::Field;
namespace input = platform::input;

// Types, pastes and moves the focus in four edits, then compares what the page shows, how often it
// marks itself changed and what an apply stores. Most tests open the page in a property sheet on
// the fixture's record; those that count change marks make it as a hosted page instead. One table
// ties each control to its record field and text limit, and the loops run over it. Stored results
// are mostly compared as whole records, so a write that strays into another field fails the test
// too.
constexpr int kOwner = 1024, kPassword = 1026, kComment = 1025, kAccount = 1076, kDefaults = 1065;

struct Edit {
  int control;
  Field field;
  int limit;
};
// A limit leaves one byte of the field for the terminator: the owner field is 24 bytes wide and
// takes 23 characters.
constexpr Edit kEdits[] = {{kOwner, Field::DocOwner, 23},
                           {kPassword, Field::Password, 7},
                           {kComment, Field::DocComment, 99},
                           {kAccount, Field::AccountNumber, 31}};

options::JobOptions WithInfo(const char* owner, const char* password, const char* comment, const char* account) {
  options::JobOptions record = options::FirstTimeDefaults(10);
  options::SetText(record, Field::DocOwner, owner);
  options::SetText(record, Field::Password, password);
  options::SetText(record, Field::DocComment, comment);
  options::SetText(record, Field::AccountNumber, account);
  return record;
}

std::string TextOf(HWND control) {
  char text[256];
  GetWindowText(control, text, sizeof text);
  return text;
}

class InfoPageTest : public test_support::PageFixture {
 protected:
  InfoPageTest() : PageFixture("Info", USERINFODLGPROC) {}

  // The comment holds a line break as the two characters \r\n, so the tests also show that breaks
  // survive display and storage.
  const options::JobOptions stored_ = WithInfo("Ann Owner", "secret", "Line one\r\nLine two", "ACC-42");

  std::string StoredText(Field field) { return std::string(options::Text(Stored(), field)); }
  // HostedPage can't be copied, so it is built directly in the caller's variable. The session is a
  // parameter so that a test can pass 0 and run the page without one.
  test_support::HostedPage HostInfoPage(WORD session) {
    return test_support::HostedPage(plugin_.module(), 114, plugin_.Export<DLGPROC>("USERINFODLGPROC"), session);
  }
};

TEST_F(InfoPageTest, OpensOnTheStoredTextsWithoutMarkingTheSheetEveryTime) {
  // The second opening would show a mark caused by anything the page kept from the first.
  for (int opening : {1, 2}) {
    OpenSheet(stored_);
    for (const auto& edit : kEdits) {
      EXPECT_EQ(TextOf(Control(edit.control)), options::Text(stored_, edit.field)) << edit.control;
      EXPECT_EQ(platform::DescribeWindow(Control(edit.control))->limit, edit.limit) << edit.control;
    }
    // The control's displayed text is masked, one asterisk for each of the six characters, while
    // TextOf above reads the real password.
    EXPECT_EQ(platform::DescribeWindow(Control(kPassword))->text, "******");
    EXPECT_FALSE(sheet_->changed()) << "opening " << opening;
    for (const auto& edit : kEdits) ASSERT_TRUE(input::SetFocus(Control(edit.control)));
    EXPECT_FALSE(sheet_->changed()) << "focus moves with every text as stored, opening " << opening;
    CloseSheet();
  }
}

TEST_F(InfoPageTest, TypingInAnyEditMarksTheSheetAndApplyStoresIt) {
  struct Case {
    int control;
    Field field;
    const char* keys;
    const char* stored;
  };
  // The added x brings the password to 7 characters, exactly its limit. The typed \n must reach
  // the record as \r\n.
  const Case cases[] = {{kOwner, Field::DocOwner, "x", "Ann Ownerx"},
                        {kPassword, Field::Password, "x", "secretx"},
                        {kComment, Field::DocComment, "\nthree", "Line one\r\nLine two\r\nthree"},
                        {kAccount, Field::AccountNumber, "x", "ACC-42x"}};
  for (const Case& c : cases) {
    OpenSheet(stored_);
    ASSERT_TRUE(input::PlaceCaret(Control(c.control), -1));
    ASSERT_TRUE(input::TypeKeys(Control(c.control), c.keys));
    EXPECT_TRUE(sheet_->changed()) << c.control;
    sheet_->Apply();
    options::JobOptions expected = stored_;
    options::SetText(expected, c.field, c.stored);
    EXPECT_EQ(Stored().bytes, expected.bytes) << c.control;
    CloseSheet();
  }
}

TEST_F(InfoPageTest, ATypedAndDeletedCharacterMarksOnceAgainstTheStoredRecord) {
  Store(WithInfo("Ann", "", "", ""));
  const test_support::HostedPage info = HostInfoPage(handle_);
  const HWND owner = info.Control(kOwner);
  EXPECT_EQ(info.change_marks(), 0);
  ASSERT_TRUE(input::PlaceCaret(owner, -1));
  ASSERT_TRUE(input::TypeKeys(owner, "x"));
  // The x makes the text differ from the record and marks once. Deleting it makes them equal
  // again, so neither the deletion nor the focus move may add a second mark.
  EXPECT_EQ(info.change_marks(), 1);
  ASSERT_TRUE(input::TypeKeys(owner, "\b"));
  ASSERT_TRUE(input::SetFocus(info.Control(kComment)));
  EXPECT_EQ(info.change_marks(), 1) << "the text is the stored one again";

  // After an apply the page compares with what was stored then, not with what it first showed.
  ASSERT_TRUE(input::PlaceCaret(owner, -1));
  ASSERT_TRUE(input::TypeKeys(owner, "x"));
  info.Notify(PSN_APPLY);
  EXPECT_EQ(StoredText(Field::DocOwner), "Annx");
  // Counted afresh after the apply, so the checks that follow depend only on what happens from
  // here on: no mark for moving the focus, one for the deletion.
  const int marks = info.change_marks();
  ASSERT_TRUE(input::SetFocus(info.Control(kAccount)));
  ASSERT_TRUE(input::SetFocus(owner));
  EXPECT_EQ(info.change_marks(), marks);
  ASSERT_TRUE(input::PlaceCaret(owner, -1));
  ASSERT_TRUE(input::TypeKeys(owner, "\b"));
  EXPECT_EQ(info.change_marks(), marks + 1) << "\"Ann\" differs from the stored \"Annx\"";
}

TEST_F(InfoPageTest, TextsAreReadBackCutToTheirFields) {
  OpenSheet(stored_);
  // Seven characters more than the owner edit takes, so the paste itself must be cut.
  const std::string thirty(30, 'o');
  ASSERT_TRUE(input::PasteText(Control(kOwner), thirty));
  EXPECT_EQ(TextOf(Control(kOwner)), thirty.substr(0, 23)) << "pasting stops at the limit";
  sheet_->Apply();
  EXPECT_EQ(StoredText(Field::DocOwner), thirty.substr(0, 23));

  // A text set past the limit (the limit holds only for the user) is cut when read back, and stays
  // inside its field.
  const std::string overlong(150, 'z');
  options::JobOptions expected = stored_;
  for (const auto& edit : kEdits) {
    SetDlgItemText(Page("Info"), edit.control, overlong.c_str());
    options::SetText(expected, edit.field, overlong.substr(0, static_cast<std::size_t>(edit.limit)));
  }
  sheet_->Apply();
  EXPECT_EQ(Stored().bytes, expected.bytes);
}

TEST_F(InfoPageTest, AnOwnerFillingItsFieldShowsNothingOfThePasswordBehindIt) {
  options::JobOptions record = stored_;
  const options::FieldInfo& owner = options::Info(Field::DocOwner);
  // Fills all 24 bytes and leaves no terminator, so a reader that looked for one would run on past
  // the field. The page shows the 24 characters without marking a change, but the apply stores 23,
  // since the last byte goes to the terminator.
  std::fill_n(record.bytes.begin() + owner.offset, owner.width, static_cast<uint8_t>('A'));
  OpenSheet(record);
  EXPECT_EQ(TextOf(Control(kOwner)), std::string(24, 'A'));
  EXPECT_EQ(TextOf(Control(kPassword)), "secret");
  EXPECT_FALSE(sheet_->changed());
  sheet_->Apply();
  EXPECT_EQ(StoredText(Field::DocOwner), std::string(23, 'A'));
  EXPECT_EQ(StoredText(Field::Password), "secret");
}

TEST_F(InfoPageTest, DefaultsEmptyTheEditsUntilCancelledOrApplied) {
  OpenSheet(stored_);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  for (const auto& edit : kEdits) EXPECT_EQ(TextOf(Control(edit.control)), "") << edit.control;
  ExpectDefaultsShownOnlyUntilCancelled(stored_);

  // Opened again because the helper above ends in a cancel; this time the empty texts are applied.
  OpenSheet(stored_);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  sheet_->Apply();
  options::JobOptions expected = stored_;
  options::SetInfoDefaults(expected);
  EXPECT_EQ(Stored().bytes, expected.bytes) << "four empty texts, every other field as stored";
}

TEST_F(InfoPageTest, WithoutASessionTheEditsNeitherShowNorMark) {
  Store(stored_);
  // With session 0 the page still sets its text limits, but typing marks nothing and the apply
  // makes no host call, so the stored record stays as it was. Defaults marks the parent even so,
  // which accounts for the single mark.
  const test_support::HostedPage info = HostInfoPage(0);
  EXPECT_EQ(platform::DescribeWindow(info.Control(kOwner))->limit, 23);
  ASSERT_TRUE(input::TypeText(info.Control(kOwner), "Bob"));
  ASSERT_TRUE(input::Click(info.Control(kDefaults)));
  info.Notify(PSN_APPLY);
  EXPECT_EQ(info.change_marks(), 1) << "only Defaults marks";
  EXPECT_TRUE(recording_host::Calls().empty());
  EXPECT_EQ(Stored().bytes, stored_.bytes);
}

}  // namespace
