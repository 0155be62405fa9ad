// SPDX-License-Identifier: Apache-2.0
// The File page and the page protocol it runs on, clicked as a user clicks it.
#include <gtest/gtest.h>

#include <string>

#include "options/job_options.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "platform/control_messages.h"
#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/plugin/hosted_page.h"
#include "tests/plugin/page_fixture.h"
#include "tests/support/sheet_under_test.h"

namespace {

using options::Field;
using platform::DescribeWindow;
namespace input = platform::input;

// Drives the page that turns three buttons and one list into a job's Spool, RasterHandling and
// ImageFileHandling words. The tests open the page on a stored record, act on its controls, then
// apply and read the record back, so the mapping is checked in both directions. The first fixture
// works on model 10 records inside a property sheet; the second opens the page alone, for a model
// the test picks. Both use the same control ids, but the stored numbers differ: Hold stores 4 in
// the first and 1 on the second's other models.
constexpr int kPrint = 1003, kHold = 1004, kPreflight = 1005, kList = 1095, kDefaults = 1088;

class FilePageTest : public test_support::PageFixture {
 protected:
  FilePageTest() : PageFixture("File", SPOOLDLGPROC) {}
  // Takes the three words unchecked and cuts them to 16 bits, which lets a test store numbers that
  // no control stands for, such as 7 for the list.
  options::JobOptions WithSpool(int spool, int raster, int image_file) {
    options::JobOptions record = options::FirstTimeDefaults(10);
    options::SetWord(record, Field::Spool, static_cast<uint16_t>(spool));
    options::SetWord(record, Field::RasterHandling, static_cast<uint16_t>(raster));
    options::SetWord(record, Field::ImageFileHandling, static_cast<uint16_t>(image_file));
    return record;
  }
};

// With Print, the list decides all three words: items 0 and 1 store Spool 1, item 2 stores Spool
// 0, and the item number goes into RasterHandling and ImageFileHandling alike. Hold and Preflight
// store RasterHandling 0, while ImageFileHandling keeps the 2 that the untouched list holds.
TEST_F(FilePageTest, ChoicesStoreTheirSpoolValues) {
  struct Case {
    int button;
    int list_item;  // -1: the list is left alone
    int spool, raster, image_file;
  };
  const Case cases[] = {
      {kPrint, 0, 1, 0, 0}, {kPrint, 1, 1, 1, 1}, {kPrint, 2, 0, 2, 2}, {kHold, -1, 4, 0, 2}, {kPreflight, -1, 3, 0, 2},
  };
  for (const Case& c : cases) {
    OpenSheet();
    if (c.list_item >= 0) {
      ASSERT_TRUE(input::ChooseListItem(Control(kList), c.list_item));
    }
    ASSERT_TRUE(input::Click(Control(c.button)));
    EXPECT_TRUE(sheet_->changed());
    sheet_->Ok();
    EXPECT_EQ(StoredValue(Field::Spool), c.spool) << c.button << " " << c.list_item;
    EXPECT_EQ(StoredValue(Field::RasterHandling), c.raster) << c.button << " " << c.list_item;
    EXPECT_EQ(StoredValue(Field::ImageFileHandling), c.image_file) << c.button << " " << c.list_item;
  }
}

TEST_F(FilePageTest, ShowsTheStoredChoice) {
  // ImageFileHandling 1 selects list item 1 even though Spool 4 checks Hold and so disables the
  // list: selection and enabled state are separate.
  OpenSheet(WithSpool(4, 0, 1));
  EXPECT_EQ(Describe(kHold).checked, 1);
  EXPECT_EQ(Describe(kPrint).checked, 0);
  EXPECT_EQ(Describe(kList).selection, 1);
  EXPECT_FALSE(Describe(kList).enabled);
  EXPECT_EQ(Describe(kList).items, (std::vector<std::string>{"Save Image File", "Delete Image File", "Delete Job"}));
  EXPECT_FALSE(sheet_->changed());

  ASSERT_TRUE(input::Click(Control(kPrint)));
  EXPECT_TRUE(Describe(kList).enabled) << "Process and Print enables its list";
  ASSERT_TRUE(input::Click(Control(kPreflight)));
  EXPECT_FALSE(Describe(kList).enabled);
}

TEST_F(FilePageTest, StoredHoldChecksNoButtonAndApplyStoresPreflight) {
  // Spool 2 matches no button on this page, where Hold stands for 4, Preflight for 3 and Print for
  // 0 or 1. With nothing checked the apply reads Preflight, so Spool goes from 2 to 3 and
  // RasterHandling from 2 to 0.
  OpenSheet(WithSpool(2, 2, 2));
  for (int button : {kPrint, kHold, kPreflight}) EXPECT_EQ(Describe(button).checked, 0);
  EXPECT_FALSE(Describe(kList).enabled);
  sheet_->Apply();
  EXPECT_EQ(StoredValue(Field::Spool), 3);
  EXPECT_EQ(StoredValue(Field::RasterHandling), 0);
}

TEST_F(FilePageTest, AnOutOfRangeListValueSelectsNothingAndApplyKeepsTheSpool) {
  // 7 is past the last list item, 2, so nothing is selected, and the apply writes the empty
  // selection back as -1. With no item to decide them, Spool and RasterHandling stay at 1.
  OpenSheet(WithSpool(1, 1, 7));
  EXPECT_EQ(Describe(kPrint).checked, 1);
  EXPECT_EQ(Describe(kList).selection, -1);
  sheet_->Apply();
  EXPECT_EQ(StoredValue(Field::Spool), 1);
  EXPECT_EQ(StoredValue(Field::RasterHandling), 1);
  EXPECT_EQ(StoredValue(Field::ImageFileHandling), -1);
}

TEST_F(FilePageTest, DefaultsShowOnlyUntilCancelled) {
  // Hold with list item 0 differs from the defaults in both button and selection, so the checks
  // below can't pass on the stored values.
  const options::JobOptions stored = WithSpool(4, 0, 0);
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  EXPECT_EQ(Describe(kPrint).checked, 1);
  EXPECT_EQ(Describe(kHold).checked, 0);
  EXPECT_EQ(Describe(kList).selection, 2);
  EXPECT_TRUE(Describe(kList).enabled);
  ExpectDefaultsShownOnlyUntilCancelled(stored);
}

TEST_F(FilePageTest, ApplyWithNothingChangedStoresAllSlotsAndCommits) {
  OpenSheet();
  ApplyThisPage();
  const std::vector<recording_host::Call> writes = CallsOf("DRVSetDword");
  // An apply writes the whole record, not just this page's three words: 70 keys in rising order,
  // 4305 to 4374.
  ASSERT_EQ(writes.size(), 70u);
  for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].arguments[0], 4305 + static_cast<int>(i));
  EXPECT_EQ(
      CallsOf("DRVDoCommand"),
      (std::vector<recording_host::Call>{{"DRVDoCommand", {1002, 0, 0, 0, 1}, test_support::kRecordingHostContext}}));
  EXPECT_EQ(Stored().bytes, options::FirstTimeDefaults(10).bytes) << "every other field as stored";
}

TEST_F(FilePageTest, AnyNotificationFromTheListMarksTheSheetChanged) {
  ExpectListNotificationsMarkChanged({kList}, options::FirstTimeDefaults(10));
}

TEST_F(FilePageTest, HelpAndUnhandledMessages) {
  OpenSheet();
  const HWND page = Page("File");
  // The page procedure is called directly so that its return values can be read: TRUE even for an
  // unknown control or notification code, FALSE for WM_DESTROY. None of these messages may reach
  // the host.
  EXPECT_EQ(SPOOLDLGPROC(page, WM_HELP, 0, 0), TRUE);
  EXPECT_EQ(SPOOLDLGPROC(page, WM_DESTROY, 0, 0), FALSE);
  EXPECT_EQ(SPOOLDLGPROC(page, WM_COMMAND, 4242, 0), TRUE);
  EXPECT_FALSE(sheet_->changed()) << "a control the page does not list changes nothing";
  const NMHDR other{page, 0, 0xFF00};
  EXPECT_EQ(SPOOLDLGPROC(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other)), TRUE);
  EXPECT_TRUE(recording_host::Calls().empty());
}

// The Spool Options page of the other models, run by each model's library on template 123.
class SpoolOptionsPageTest : public test_support::ModelPageFixture {
 protected:
  void Open(int spool, int model = 1) {
    options::JobOptions record = options::FirstTimeDefaults(model);
    options::SetWord(record, Field::Spool, static_cast<uint16_t>(spool));
    // 7 is a marker: if it is still there after an apply, the page left the word alone; 0 means
    // the page wrote it.
    options::SetWord(record, Field::RasterHandling, 7);
    OpenPage(model, "SPOOLDLGPROC", model == 10 ? 117 : 123, record);
  }
};

TEST_F(SpoolOptionsPageTest, ButtonsShowAndStoreTheSpoolValue) {
  for (int spool : {0, 1, 2}) {
    Open(spool);
    for (int button : {kPrint, kHold, kPreflight}) {
      // Relies on the three ids being consecutive: 1004 - 1003 is 1, so Spool 1 expects only Hold
      // checked.
      EXPECT_EQ(IsDlgButtonChecked(page_, button), button - kPrint == spool ? 1u : 0u) << spool;
    }
  }
  Open(0);
  ASSERT_TRUE(input::Click(GetDlgItem(page_, kHold)));
  ApplyPage();
  EXPECT_EQ(options::Signed(Stored(), Field::Spool), 1);
  EXPECT_EQ(options::Signed(Stored(), Field::RasterHandling), 7) << "the other models keep it";
  ASSERT_TRUE(input::Click(GetDlgItem(page_, kDefaults)));
  EXPECT_EQ(IsDlgButtonChecked(page_, kPrint), 1u) << "Defaults check Print and Delete";
  CheckDlgButton(page_, kPrint, 0);
  ApplyPage();
  EXPECT_EQ(options::Signed(Stored(), Field::Spool), 2) << "no button checked reads as Send and Hold";
  EXPECT_TRUE(DescribeWindow(GetDlgItem(page_, kList))->items.empty()) << "no list on these models";
}

TEST_F(SpoolOptionsPageTest, EveryModelButTenHasTheSameThreeButtonsAndAHiddenList) {
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
    Open(1, model);
    EXPECT_EQ(DescribeWindow(page_)->caption, "Spool Options");
    EXPECT_EQ(DescribeWindow(GetDlgItem(page_, kPrint))->caption, "Print and Delete");
    EXPECT_EQ(DescribeWindow(GetDlgItem(page_, kHold))->caption, "Print and Save");
    EXPECT_EQ(DescribeWindow(GetDlgItem(page_, kPreflight))->caption, "Send and Hold");
    EXPECT_EQ(IsDlgButtonChecked(page_, kHold), 1u) << "model " << model;
    const platform::WindowInfo list = *DescribeWindow(GetDlgItem(page_, kList));
    EXPECT_FALSE(list.visible);
    ASSERT_TRUE(input::Click(GetDlgItem(page_, kPrint)));
    EXPECT_FALSE(DescribeWindow(GetDlgItem(page_, kList))->visible) << "enabling the hidden list shows nothing";
    EXPECT_TRUE(hosted_->change_marks() > 0);
    ApplyPage();
    EXPECT_EQ(options::Signed(Stored(), Field::Spool), 0) << "model " << model;
  }
}

// A stored Spool that no button stands for checks none of them (the buttons' unused slots match no
// value, -1 included), and an apply stores what an unchecked page reads: Send and Hold on the
// other models, Preflight with RasterHandling 0 on model 10.
TEST_F(SpoolOptionsPageTest, AValueNoButtonStandsForChecksNoneAndApplyStoresTheUncheckedReading) {
  for (int model = 1; model <= 11; ++model) {
    // -1 and -2 are stored as 0xFFFF and 0xFFFE, 5 is one above model 10's highest value, and
    // 32767 is the signed maximum. 2 is left out because it checks Send and Hold on the other
    // models.
    for (int spool : {-1, -2, 5, 32767}) {
      Open(spool, model);
      for (int button : {kPrint, kHold, kPreflight}) {
        EXPECT_EQ(IsDlgButtonChecked(page_, button), 0u) << "model " << model << ", Spool " << spool;
      }
      ApplyPage();
      EXPECT_EQ(options::Signed(Stored(), Field::Spool), model == 10 ? 3 : 2) << "model " << model << ", " << spool;
      EXPECT_EQ(options::Signed(Stored(), Field::RasterHandling), model == 10 ? 0 : 7) << "model " << model;
    }
  }
}

}  // namespace
