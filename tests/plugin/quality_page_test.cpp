// SPDX-License-Identifier: Apache-2.0
// The Quality page, which no page set installs, opened from its template as a host may open it and
// clicked as a user clicks it: its five boxes, Apply keeping every other field, and Defaults.
#include <gtest/gtest.h>

#include <vector>

#include "options/job_options.h"
#include "pages/page_definitions.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "tests/plugin/hosted_page.h"
#include "tests/support/sheet_under_test.h"

namespace {

using options::Field;
namespace input = platform::input;

// Opens one page by itself on a record put in the host beforehand, clicks its boxes or Defaults,
// and compares three things: the boxes shown, the change marks the page raised and the calls the
// host recorded. The table of boxes ties each control to its field and drives both the clicks and
// the expected records. A record has to be stored before the page is constructed, since the boxes
// are checked against it straight after opening.
constexpr int kQualityTemplate = 125;
constexpr int kDefaults = 1066;

struct Box {
  int control;
  Field field;
};
constexpr Box kBoxes[] = {
    {1085, Field::EdgeSmoothing},        {1086, Field::BlackOverprint},   {1087, Field::UseKForRGBBlack},
    {1088, Field::TrailingEdgeDeletion}, {1101, Field::ImageEnhancement},
};

// The five fields away from their defaults, with the Extras page's other fields and the reserved
// bytes set too.
options::JobOptions BusyRecord(int model = 10) {
  options::JobOptions record = options::FirstTimeDefaults(model);
  for (Field field : {Field::EdgeSmoothing, Field::TrailingEdgeDeletion, Field::InvertImage, Field::Progressives}) {
    options::SetWord(record, field, 1);
  }
  for (Field field : {Field::BlackOverprint, Field::UseKForRGBBlack, Field::ImageEnhancement}) {
    options::SetWord(record, field, 0);
  }
  options::SetWord(record, Field::Seps, 3);
  // A byte outside the fields set above, so the whole-record comparisons fail if an apply rebuilds
  // the record instead of keeping what it does not own.
  record.bytes[278] = 0x77;
  return record;
}

// A DLGPROC has no parameter for the model, so the model is fixed at compile time and each
// instantiation can be passed as a plain procedure.
template <int kModel>
BOOL QualityPageOfModel(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kQualityPage, kModel, page, message, wparam, lparam);
}

class QualityPageTest : public test_support::HostedPageFixture {
 protected:
  DLGPROC Procedure() { return plugin_.Export<DLGPROC>("QUALITYDLGPROC"); }
  void ExpectBoxes(const test_support::HostedPage& page, const options::JobOptions& record) {
    for (const Box& box : kBoxes) {
      // The check state is compared with the stored word directly, so the record must hold 0 or 1
      // in these fields.
      EXPECT_EQ(IsDlgButtonChecked(page.page(), box.control), options::Word(record, box.field)) << box.control;
    }
  }
};

TEST_F(QualityPageTest, ApplyStoresTheFiveBoxesAndKeepsEveryOtherField) {
  const options::JobOptions stored = BusyRecord();
  Store(stored);
  const test_support::HostedPage page(plugin_.module(), kQualityTemplate, Procedure(), handle_);
  ExpectBoxes(page, stored);
  EXPECT_EQ(page.change_marks(), 0);

  options::JobOptions expected = stored;
  for (const Box& box : kBoxes) {
    ASSERT_TRUE(input::Click(page.Control(box.control)));
    // Each click flips its box: edge smoothing goes from 1 to 0, black overprint from 0 to 1.
    options::SetWord(expected, box.field, options::Word(stored, box.field) == 0 ? 1 : 0);
  }
  EXPECT_EQ(page.change_marks(), 5);
  // Drops the calls made while opening and clicking, so the counts below belong to the apply
  // alone.
  recording_host::ClearCalls();
  EXPECT_EQ(page.Notify(PSN_APPLY), TRUE);
  EXPECT_EQ(Stored().bytes, expected.bytes);
  // Five fields changed, yet the whole record is written, one call for each slot.
  EXPECT_EQ(CallsOf("DRVSetDword").size(), 70u);
  EXPECT_EQ(
      CallsOf("DRVDoCommand"),
      (std::vector<recording_host::Call>{{"DRVDoCommand", {1002, 0, 0, 0, 1}, test_support::kRecordingHostContext}}));
}

TEST_F(QualityPageTest, DefaultsShowUntilCancelledAndStoreOnApply) {
  const options::JobOptions stored = BusyRecord();
  Store(stored);
  const test_support::HostedPage page(plugin_.module(), kQualityTemplate, Procedure(), handle_);
  recording_host::ClearCalls();
  ASSERT_TRUE(input::Click(page.Control(kDefaults)));
  ExpectBoxes(page, options::FirstTimeDefaults(10));
  // Defaults raises one mark for the click, not one for each box it changes.
  EXPECT_EQ(page.change_marks(), 1);
  EXPECT_TRUE(CallsOf("DRVSetDword").empty()) << "Defaults store nothing";

  ExpectResetReverts(page, stored);

  page.Notify(PSN_APPLY);
  // Starts from the stored record, not the defaults, so Seps must still be 3 after the apply.
  options::JobOptions expected = stored;
  for (const Box& box : kBoxes) {
    options::SetWord(expected, box.field, options::Word(options::FirstTimeDefaults(10), box.field));
  }
  EXPECT_EQ(Stored().bytes, expected.bytes);
  // BusyRecord stores 0 here, so a default of 1 proves that the comparison above saw a real
  // change.
  ASSERT_EQ(options::Word(expected, Field::ImageEnhancement), 1);
}

// The other models' Extra defaults give image enhancement no value: its box shows unchecked.
TEST_F(QualityPageTest, OtherModelsDefaultsLeaveImageEnhancementUnchecked) {
  options::JobOptions stored = BusyRecord(1);
  // BusyRecord leaves this at 0; starting from 1 makes the unchecked box below a result of
  // Defaults.
  options::SetWord(stored, Field::ImageEnhancement, 1);
  Store(stored);
  const test_support::HostedPage page(plugin_.module(), kQualityTemplate, QualityPageOfModel<1>, handle_);
  EXPECT_EQ(IsDlgButtonChecked(page.page(), 1101), 1u);
  ASSERT_TRUE(input::Click(page.Control(kDefaults)));
  EXPECT_EQ(IsDlgButtonChecked(page.page(), 1101), 0u);
  // This box was stored as 0, so Defaults sets boxes as well as clearing them.
  EXPECT_EQ(IsDlgButtonChecked(page.page(), 1086), 1u);
}

TEST_F(QualityPageTest, WithoutASessionApplyStoresNothingAndTheBoxesStillWork) {
  const test_support::HostedPage page(plugin_.module(), kQualityTemplate, Procedure(), 0);
  ASSERT_TRUE(input::Click(page.Control(kDefaults)));
  ExpectBoxes(page, options::FirstTimeDefaults(10));
  ASSERT_TRUE(input::Click(page.Control(1085)));
  // One mark from Defaults and one from the box.
  EXPECT_EQ(page.change_marks(), 2);
  EXPECT_EQ(page.Notify(PSN_APPLY), TRUE);
  EXPECT_EQ(page.Send(WM_COMMAND, 1090), TRUE);
  EXPECT_EQ(page.change_marks(), 2) << "an id the page does not list changes nothing";
  EXPECT_EQ(page.Send(WM_HELP), TRUE);
  EXPECT_EQ(page.Send(WM_DESTROY), FALSE);
  // Nothing clears the calls in this test, so opening the page must not reach the host either.
  EXPECT_TRUE(recording_host::Calls().empty());
}

}  // namespace
