// SPDX-License-Identifier: Apache-2.0
// The Account dialog on template 112, opened outside any sheet as a host would: it edits the account
// number alone and never marks the sheet changed.
#include <gtest/gtest.h>

#include <string>

#include "options/job_options.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/plugin/hosted_page.h"
#include "tests/support/sheet_under_test.h"

namespace {

using options::Field;
namespace input = platform::input;

// Hosts the dialog procedure of template 112 by itself and drives it with pastes, focus changes
// and notifications. Each test starts from the record that SetUp stores, then compares the stored
// record byte for byte with a copy in which at most the account number differs, so a write to
// another field would show.
constexpr int kAccount = 1048, kDefaultsId = 1065;

class AccountDialogTest : public test_support::HostedPageFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    options::SetText(stored_, Field::DocOwner, "Ann");
    options::SetText(stored_, Field::AccountNumber, "ACC-42");
    Store(stored_);
  }
  test_support::HostedPage HostAccountDialog() {
    return test_support::HostedPage(plugin_.module(), 112, plugin_.Export<DLGPROC>("ACCOUNTDLGPROC"), handle_);
  }
  std::string Shown(const test_support::HostedPage& dialog) {
    char text[64];
    GetDlgItemText(dialog.page(), kAccount, text, sizeof text);
    return text;
  }
  options::JobOptions WithAccount(const std::string& account) {
    options::JobOptions record = stored_;
    options::SetText(record, Field::AccountNumber, account);
    return record;
  }

  options::JobOptions stored_ = options::FirstTimeDefaults(10);
};

TEST_F(AccountDialogTest, EditsTheAccountNumberWithoutEverMarking) {
  const test_support::HostedPage dialog = HostAccountDialog();
  EXPECT_EQ(Shown(dialog), "ACC-42");
  // 31 characters and the terminating zero fill the field's 32 bytes.
  EXPECT_EQ(platform::DescribeWindow(dialog.Control(kAccount))->limit, 31);

  const std::string forty(40, '7');
  ASSERT_TRUE(input::PasteText(dialog.Control(kAccount), forty));
  // Leaving the field sends its own notification, which must not mark the sheet either.
  ASSERT_TRUE(input::KillFocus(dialog.Control(kAccount)));
  EXPECT_EQ(dialog.change_marks(), 0);
  EXPECT_EQ(dialog.Notify(PSN_APPLY), TRUE);
  EXPECT_EQ(Stored().bytes, WithAccount(forty.substr(0, 31)).bytes) << "only the account number changes";
  EXPECT_EQ(CallsOf("DRVDoCommand").back(),
            (recording_host::Call{"DRVDoCommand", {1002, 0, 0, 0, 1}, test_support::kRecordingHostContext}));

  // SetDlgItemText is not held to the edit control's typing limit, so the control now holds 40
  // characters and the cut to 31 has to happen when Apply reads it.
  SetDlgItemText(dialog.page(), kAccount, forty.c_str());
  dialog.Notify(PSN_APPLY);
  EXPECT_EQ(Stored().bytes, WithAccount(forty.substr(0, 31)).bytes) << "read back within its 32 bytes";
  EXPECT_EQ(dialog.change_marks(), 0);
}

TEST_F(AccountDialogTest, ItsDefaultsIdEmptiesTheNumberWithoutMarkingOrStoring) {
  const test_support::HostedPage dialog = HostAccountDialog();
  EXPECT_EQ(GetDlgItem(dialog.page(), kDefaultsId), 0) << "the template has no Defaults button";
  EXPECT_EQ(dialog.Send(WM_COMMAND, kDefaultsId), TRUE);
  EXPECT_EQ(Shown(dialog), "");
  EXPECT_EQ(dialog.change_marks(), 0);
  EXPECT_TRUE(CallsOf("DRVSetDword").empty());

  ExpectResetReverts(dialog, stored_);
  dialog.Notify(PSN_APPLY);
  EXPECT_EQ(Stored().bytes, WithAccount("").bytes);
}

}  // namespace
