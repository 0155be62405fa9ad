// SPDX-License-Identifier: Apache-2.0
// The Tray page, clicked as a user clicks it: media buttons, lists, the staple rule with its
// pictures, Defaults, and the other models' rows on their own templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "options/job_options.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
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
using test_support::RecordWith;
namespace input = platform::input;

// Plays user input into the Tray dialogs and compares two results: what the controls show, and
// what the stored record holds after Apply or OK. One fixture hosts the page in a property sheet;
// the other runs a single page for a given model on a given template. A test seeds a record before
// opening, since the page takes its starting state from it, then clicks, then applies and reads
// the fields back. Both fixtures share these control ids, yet an id can be a different control on
// another template: 1023 is "No Duplex" on 118 and "Single Step Transfer" on 111.
constexpr int kSorter = 1018, kStapleBox = 1019, kFaceUp = 1020, kCollate = 1021, kReverse = 1022;
constexpr int kProductionMode = 1024, kOutputList = 1033, kDuplexList = 1097, kRotate = 1098;
constexpr int kImposition = 1099, kStapleList = 1100, kDefaults = 1067;
// The ids do not follow the order of the stored medium codes: 1013 stores 0, 1014 stores 5, 1015
// stores 1 and 1016 stores 3.
constexpr int kNormalPaper = 1013, kTransparency = 1014, kHeavyWeight = 1015, kInterleave = 1016;
constexpr int kExtraHeavy = 1032, kImagedInterleave = 1050;
// These ids hold a duplex choice on template 118. On template 111, 1026 is the "Manual Duplex"
// check box, which writes DuplexFlag instead of Duplex.
constexpr int kNoDuplex = 1023, kLongEdge = 1027, kShortEdge = 1026;

// Every media button on template 124, visible and hidden.
constexpr int kMediaButtons124[] = {1013, 1014, 1015, 1016, 1032, 1046, 1091, 1025, 1093, 1094, 1023, 1024, 1050};
// ShownPicture looks at these ids alone, so a picture added to the template must be added here
// too, or a second visible picture would go unnoticed.
constexpr int kPictures[] = {1111, 1112, 1113, 1114, 1115};

// Binds the fixture to the page titled "Tray" and its dialog procedure. Tests call OpenSheet
// before they touch a control, and those that loop over cases call it again so that a case starts
// from its own record.
class TrayPageTest : public test_support::PageFixture {
 protected:
  TrayPageTest() : PageFixture("Tray", TRAYDLGPROC) {}

  // The one staple picture that shows; 0 when none or several do.
  int ShownPicture() {
    int shown = 0;
    for (int picture : kPictures) {
      if (!Describe(picture).visible) continue;
      // A second visible picture makes the result 0, which matches no picture id, so overlapping
      // pictures fail a test just as a missing one does. With 1111 and 1113 both visible, the loop
      // keeps 1111 and then returns 0 at 1113.
      if (shown != 0) return 0;
      shown = picture;
    }
    return shown;
  }
  // Checks the tick and the enabled state together because the staple rule changes both: a locked
  // box can show a forced value or a stored one.
  void ExpectBox(int id, int checked, bool enabled) {
    EXPECT_EQ(Describe(id).checked, checked) << id;
    EXPECT_EQ(Describe(id).enabled, enabled) << id;
  }
};

TEST_F(TrayPageTest, OpensWithItsListsOnePictureAndNoStapleBox) {
  OpenSheet();
  // GetDlgItem finds hidden controls too, so a null handle proves that the box is gone from the
  // dialog, not merely invisible.
  EXPECT_EQ(GetDlgItem(Page("Tray"), kStapleBox), 0) << "the Staple box is removed";
  const std::vector<std::string> output = Describe(kOutputList).items;
  // An assertion, because front() and back() on an empty list would be undefined. Eleven entries
  // make 0 to 10 the valid output bins.
  ASSERT_EQ(output.size(), 11u);
  EXPECT_EQ(output.front(), "Default Catch Tray");
  EXPECT_EQ(output[1], "Mailbox Bin 1");
  EXPECT_EQ(output.back(), "Mailbox Bin 10");
  // The order matters as much as the wording: the selected index is what Apply stores as
  // StaplePosition, so moving an entry would change the meaning of stored records.
  EXPECT_EQ(Describe(kStapleList).items,
            (std::vector<std::string>{"None", "One Corner, Portrait", "One Corner, Landscape", "Dual, Portrait",
                                      "Dual, Landscape"}));
  EXPECT_EQ(Describe(kDuplexList).items,
            (std::vector<std::string>{"No Duplex", "Long Edge Binding", "Short Edge Binding"}));
  EXPECT_EQ(ShownPicture(), 1111);
  EXPECT_EQ(Describe(1111).icon, 143);
  EXPECT_EQ(Describe(kNormalPaper).checked, 1);
  // Filling the lists and checking the buttons while the page opens must not count as a change by
  // the user.
  EXPECT_FALSE(sheet_->changed());
}

TEST_F(TrayPageTest, EachStaplePositionShowsItsPicture) {
  OpenSheet();
  // The controls follow the icon resources: index 2 shows 1114, index 3 shows 1113.
  const int pictures[] = {1111, 1112, 1114, 1113, 1115};
  // Runs parallel to the pictures, indexed by staple position: position 2 expects control 1114
  // with icon 141.
  const int icons[] = {143, 138, 141, 139, 142};
  // The list opens on 0, so starting at 1 makes the first choice a real change, and ending on 0
  // covers the way back to "None".
  for (int index : {1, 2, 3, 4, 0}) {
    ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), index));
    EXPECT_EQ(ShownPicture(), pictures[index]) << index;
    EXPECT_EQ(Describe(pictures[index]).icon, icons[index]) << index;
  }
}

TEST_F(TrayPageTest, StaplingLocksCollateAndFaceUpAndNoneRestoresThem) {
  // The stored pair, Collate 0 and Face Up 1, is the opposite of what stapling forces, so both the
  // forcing and the restoring are visible.
  OpenSheet(RecordWith({{Field::Collate, 0}, {Field::OutputFaceUp, 1}}));
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 1));
  EXPECT_EQ(ShownPicture(), 1112);
  ExpectBox(kCollate, 1, false);
  ExpectBox(kFaceUp, 0, false);
  EXPECT_TRUE(sheet_->changed());
  EXPECT_FALSE(input::Click(Control(kCollate))) << "a locked box takes no click";

  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 0));
  EXPECT_EQ(ShownPicture(), 1111);
  ExpectBox(kCollate, 0, true);
  ExpectBox(kFaceUp, 1, true);
}

TEST_F(TrayPageTest, AnotherPositionChangesOnlyThePicture) {
  OpenSheet(RecordWith({{Field::Collate, 0}, {Field::OutputFaceUp, 1}}));
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 3));
  // The first choice saves 0 and 1 and forces the boxes to 1 and 0. If this second choice saved
  // again, it would keep the forced values, and "None" would bring back 1 and 0.
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 4));
  EXPECT_EQ(ShownPicture(), 1115);
  ExpectBox(kCollate, 1, false);
  ExpectBox(kFaceUp, 0, false);
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 0));
  ExpectBox(kCollate, 0, true);
  ExpectBox(kFaceUp, 1, true);  // the states from before stapling, not from between the positions
}

TEST_F(TrayPageTest, WhileStaplingIsOffTheSavedStatesFollowTheClicks) {
  OpenSheet();
  ASSERT_TRUE(input::Click(Control(kCollate)));
  ASSERT_TRUE(input::Click(Control(kFaceUp)));
  // Both boxes are now checked, and stapling forces Face Up to 0. Its return to 1 under "None"
  // shows that the saved states took in the clicks and not just the values from opening.
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 2));
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 0));
  ExpectBox(kCollate, 1, true);
  ExpectBox(kFaceUp, 1, true);
}

TEST_F(TrayPageTest, ApplyStoresTheStapleRulesStates) {
  struct Case {
    int position;
    int collate, face_up;
  };
  // The sheet opens on position 2 with Collate 0 and Face Up 1 still as stored. Choosing 4 or 1
  // forces 1 and 0 into the record, even when moving from one staple position to another; choosing
  // 0 leaves the stored pair.
  for (const Case c : {Case{4, 1, 0}, Case{1, 1, 0}, Case{0, 0, 1}}) {
    OpenSheet(RecordWith({{Field::Collate, 0}, {Field::OutputFaceUp, 1}, {Field::StaplePosition, 2}}));
    ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), c.position));
    sheet_->Ok();
    EXPECT_EQ(StoredValue(Field::StaplePosition), c.position);
    EXPECT_EQ(StoredValue(Field::Collate), c.collate) << c.position;
    EXPECT_EQ(StoredValue(Field::OutputFaceUp), c.face_up) << c.position;
  }
}

TEST_F(TrayPageTest, OpeningOnAStoredPositionKeepsTheStoredStates) {
  OpenSheet(RecordWith({{Field::StaplePosition, 2}, {Field::Collate, 0}, {Field::OutputFaceUp, 1}}));
  EXPECT_EQ(Describe(kStapleList).selection, 2);
  EXPECT_EQ(ShownPicture(), 1114);
  // Loading a staple position locks the boxes but does not force their values. Forcing happens
  // only when a position is chosen, so a record that breaks the rule is shown as it is.
  ExpectBox(kCollate, 0, false);
  ExpectBox(kFaceUp, 1, false);
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 0));
  ExpectBox(kCollate, 0, true);
  ExpectBox(kFaceUp, 1, true);
}

// A stored Imaged Interleave sits on a hidden button outside the visible buttons' radio group;
// the medium the user picks replaces it all the same.
TEST_F(TrayPageTest, MediaButtonsStoreTheirCodes) {
  const std::pair<int, int> cases[] = {
      {kTransparency, 5}, {kExtraHeavy, 9}, {kHeavyWeight, 1}, {kInterleave, 3}, {kNormalPaper, 0}};
  for (const auto& [button, code] : cases) {
    // The starting code 16 differs from the codes in the table, so the stored result must come
    // from the click.
    OpenSheet(RecordWith({{Field::Bypass, 16}}));
    ASSERT_TRUE(input::Click(Control(button)));
    EXPECT_EQ(Describe(kImagedInterleave).checked, 0) << button;
    sheet_->Ok();
    EXPECT_EQ(StoredValue(Field::Bypass), code) << button;
  }
}

TEST_F(TrayPageTest, StoredMediaCheckEveryMatchingButtonAndSurviveApply) {
  struct Case {
    int bypass;
    std::vector<int> checked;
  };
  // Codes 14 and 15 each belong to two buttons on this template, and both get checked. The last
  // five codes belong to none, so no button is checked.
  const Case cases[] = {
      {16, {kImagedInterleave}},
      {14, {1023, 1093}},
      {15, {1024, 1094}},
      {6, {1091}},
      {5, {kTransparency}},
      {2, {}},
      {17, {}},
      {30, {}},
      {31, {}},
      {-3, {}},
  };
  for (const Case& c : cases) {
    OpenSheet(RecordWith({{Field::Bypass, c.bypass}}));
    for (int button : kMediaButtons124) {
      const bool expected = std::find(c.checked.begin(), c.checked.end(), button) != c.checked.end();
      EXPECT_EQ(Describe(button).checked, expected ? 1 : 0) << c.bypass << " " << button;
    }
    sheet_->Apply();
    // With no medium checked, Apply keeps the stored code instead of falling back to 0, so a value
    // such as 30 or -3 survives.
    EXPECT_EQ(StoredValue(Field::Bypass), c.bypass);
  }
}

TEST_F(TrayPageTest, OutOfRangeListValuesShowNothingAndApplyStoresMinusOne) {
  // 11 and 5 are the first values past the ends of lists with eleven and five entries, and -1 lies
  // just below the start.
  OpenSheet(RecordWith({{Field::OutputBin, 11},
                        {Field::StaplePosition, 5},
                        {Field::Duplex, -1},
                        {Field::Collate, 0},
                        {Field::OutputFaceUp, 1}}));
  for (int list : {kOutputList, kStapleList, kDuplexList}) EXPECT_EQ(Describe(list).selection, -1) << list;
  EXPECT_EQ(ShownPicture(), 1111);
  // No selection is not the same as "None": the index is -1, not 0, so the boxes stay locked while
  // keeping their stored values.
  ExpectBox(kCollate, 0, false);
  ExpectBox(kFaceUp, 1, false);
  sheet_->Apply();
  // The lists differ from the media buttons here: an unknown medium code survives Apply, while an
  // unknown list value is replaced by the selection index, -1.
  EXPECT_EQ(StoredValue(Field::OutputBin), -1);
  EXPECT_EQ(StoredValue(Field::StaplePosition), -1);
  EXPECT_EQ(StoredValue(Field::Duplex), -1);
  EXPECT_EQ(StoredValue(Field::Collate), 0);
  EXPECT_EQ(StoredValue(Field::OutputFaceUp), 1);
}

// A record whose every Tray field differs from the defaults, with the word at offset 10 set too.
options::JobOptions BusyTrayRecord() {
  options::JobOptions record = RecordWith({
      {Field::Bypass, 5},
      {Field::Sorter, 1},
      {Field::OutputBin, 3},
      {Field::Collate, 1},
      {Field::PageOrder, 1},
      {Field::OutputFaceUp, 1},
      {Field::Staple, 1},
      {Field::StaplePosition, 3},
      {Field::RotatePages, 1},
      {Field::Imposition, 1},
      {Field::Duplex, 2},
      {Field::DuplexFlag, 1},
      {Field::ProductionMode, 1},
  });
  // Set directly in the bytes as a marker: the page must carry it through Apply, even after
  // Defaults has reset the page's own fields.
  record.bytes[10] = 7;
  return record;
}

TEST_F(TrayPageTest, DefaultsShowTheTrayDefaultsUntilCancelled) {
  const options::JobOptions stored = BusyTrayRecord();
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  // The second click would double the entries if Defaults filled the lists again; the item counts
  // below would then show it.
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  for (int button : kMediaButtons124) EXPECT_EQ(Describe(button).checked, button == kNormalPaper ? 1 : 0) << button;
  EXPECT_EQ(Describe(kSorter).checked, 0);
  EXPECT_EQ(Describe(kOutputList).selection, 0);
  // The record opened on staple position 3, which locks Collate and Face Up, so Defaults has to
  // enable them again as well as clear them.
  for (int box : {kCollate, kReverse, kFaceUp}) ExpectBox(box, 0, true);
  EXPECT_EQ(Describe(kStapleList).selection, 0);
  EXPECT_EQ(ShownPicture(), 1111);
  EXPECT_EQ(Describe(kDuplexList).selection, 0);
  EXPECT_EQ(Describe(kRotate).checked, 0);
  EXPECT_EQ(Describe(kImposition).checked, 0);
  EXPECT_EQ(Describe(kOutputList).items.size(), 11u) << "Defaults fill no list again";
  EXPECT_EQ(Describe(kStapleList).items.size(), 5u);
  EXPECT_EQ(Describe(kDuplexList).items.size(), 3u);
  ExpectDefaultsShownOnlyUntilCancelled(stored);
}

TEST_F(TrayPageTest, DefaultsThenApplyStoreThePagesFieldsOnly) {
  const options::JobOptions stored = BusyTrayRecord();
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  sheet_->Apply();
  options::JobOptions expected = options::FirstTimeDefaults(10);
  // What model 10 never shows keeps its stored value.
  for (Field kept : {Field::Staple, Field::DuplexFlag, Field::ProductionMode}) {
    options::SetWord(expected, kept, options::Word(stored, kept));
  }
  expected.bytes[10] = 7;
  // Comparing whole records also catches a write to a field that the page does not own, which
  // checks of single fields would miss.
  EXPECT_EQ(Stored().bytes, expected.bytes);
}

TEST_F(TrayPageTest, ApplyWithNothingChangedStoresTheRecordAsShown) {
  // Staple position 3 beside a checked Face Up is a pair that choosing the position would not
  // leave, so the record survives only if neither opening nor applying runs the staple rule.
  ExpectApplyWithNothingChangedKeeps(BusyTrayRecord());
}

TEST_F(TrayPageTest, AnyNotificationFromAListMarksTheSheetChanged) {
  ExpectListNotificationsMarkChanged({kOutputList, kStapleList, kDuplexList}, options::FirstTimeDefaults(10));
  ExpectUnlistedCommandsChangeNothing({4242, 1092});
}

// The saved states stay those from before stapling across Defaults: the next command from the
// Staple list with "None" selected, even the focus entering it, restores them.
TEST_F(TrayPageTest, AfterDefaultsNoneRestoresTheStatesFromBeforeStapling) {
  OpenSheet(RecordWith({{Field::Collate, 0}, {Field::OutputFaceUp, 1}}));
  ASSERT_TRUE(input::ChooseListItem(Control(kStapleList), 1));
  // Defaults clears both boxes and selects "None" but leaves the saved 0 and 1 from before
  // stapling. Face Up therefore shows 0 here and returns to 1 once the list sends its next
  // command.
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  ExpectBox(kFaceUp, 0, true);
  ASSERT_TRUE(input::SetFocus(Control(kStapleList)));
  ExpectBox(kCollate, 0, true);
  ExpectBox(kFaceUp, 1, true);
}

TEST_F(TrayPageTest, EveryMessageLoadsTheRecordAndApplyUsesThatLoad) {
  OpenSheet();
  const HWND page = Page("Tray");
  EXPECT_EQ(TRAYDLGPROC(page, WM_HELP, 0, 0), TRUE);
  EXPECT_EQ(CallsOf("DRVGetDword").size(), 70u);
  // Clearing the log makes the next count cover WM_DESTROY alone: it loads the record like other
  // messages but stores nothing.
  recording_host::ClearCalls();
  EXPECT_EQ(TRAYDLGPROC(page, WM_DESTROY, 0, 0), FALSE);
  EXPECT_EQ(CallsOf("DRVGetDword").size(), 70u);
  EXPECT_TRUE(CallsOf("DRVSetDword").empty());

  // Another page's apply in between: the Tray page's apply keeps it.
  options::JobOptions others = RecordWith({{Field::ColorModel, 0}});
  options::SetText(others, Field::DocOwner, "someone");
  // Changes the record behind the open page. If Apply wrote back a copy kept from opening, the
  // color model and the owner text would be lost; it passes because the page loads afresh at the
  // start of the message.
  Store(others);
  recording_host::ClearCalls();
  EXPECT_EQ(ApplyThisPage(), TRUE);
  EXPECT_EQ(CallsOf("DRVGetDword").size(), 70u) << "one load, at the start of the message";
  EXPECT_EQ(CallsOf("DRVSetDword").size(), 70u);
  EXPECT_EQ(StoredValue(Field::ColorModel), 0);
  EXPECT_EQ(options::Text(Stored(), Field::DocOwner), "someone");
}

// The tray pages of the other models, each run by its model's library on its own template.
class OtherModelTrayTest : public test_support::ModelPageFixture {
 protected:
  // The template is passed in rather than looked up from the model, so a test can run a model's
  // rules on a template other than its own. The record should be built for the same model number.
  void Open(int model, int template_id, const options::JobOptions& stored) {
    OpenPage(model, "TRAYDLGPROC", template_id, stored);
  }
  void Apply() { ApplyPage(); }
  bool Click(int id) { return input::Click(GetDlgItem(page_, id)); }
  UINT Checked(int id) { return IsDlgButtonChecked(page_, id); }
  // Reads straight through the result of DescribeWindow, so the control must exist; tests check
  // for absent ids with GetDlgItem instead.
  bool Visible(int id) { return DescribeWindow(GetDlgItem(page_, id))->visible; }
  std::string Caption(int id) { return DescribeWindow(GetDlgItem(page_, id))->caption; }
  // Reads the word as signed, so a stored 0xFFFF compares as -1.
  int16_t StoredValue(Field field) { return options::Signed(Stored(), field); }
  // A check box that its template hides: the page shows and reads it all the same, and its command
  // runs when the program sets it as the platform lets a program do.
  void SetHiddenBox(int id, UINT state) {
    // CheckDlgButton changes the box without notifying the dialog, so the command has to be sent
    // by hand. The id fills the low word of wParam, and the zero high word is BN_CLICKED.
    CheckDlgButton(page_, id, state);
    hosted_->Send(WM_COMMAND, static_cast<WPARAM>(id), 0);
  }
};

TEST_F(OtherModelTrayTest, Model9ShowsDuplexAndItsHiddenBoxesOverTheirMediaRows) {
  // Code 14 matches both 1023 and 1093. Duplex 1 then moves the duplex choice to 1027 and clears
  // 1023, leaving 1093 as the button that still stands for the medium.
  Open(9, 118,
       RecordWith({{Field::Bypass, 14},
                   {Field::Duplex, 1},
                   {Field::Staple, 1},
                   {Field::ProductionMode, 0},
                   {Field::OutputBin, 2},
                   {Field::OutputFaceUp, 1}},
                  9));
  EXPECT_EQ(DescribeWindow(page_)->caption, "Tray Options");
  for (int hidden : {kSorter, kStapleBox, kProductionMode, 1093}) EXPECT_FALSE(Visible(hidden)) << hidden;
  for (int shown : {kNoDuplex, kLongEdge, kShortEdge, kFaceUp, kCollate, kReverse, kOutputList}) {
    EXPECT_TRUE(Visible(shown)) << shown;
  }
  for (int absent : {kStapleList, kDuplexList, kRotate, kImposition, 1111}) EXPECT_EQ(GetDlgItem(page_, absent), 0);
  EXPECT_EQ(Checked(kNoDuplex), 0u) << "the duplex field overrides the media rule";
  EXPECT_EQ(Checked(1093), 1u) << "code 14 is \"Thin Paper\" too";
  EXPECT_EQ(Checked(kLongEdge), 1u);
  EXPECT_EQ(Checked(kStapleBox), 1u) << "hidden but shown";
  EXPECT_EQ(Checked(kFaceUp), 1u);
  const platform::WindowInfo output = *DescribeWindow(GetDlgItem(page_, kOutputList));
  EXPECT_EQ(output.items.size(), 11u);
  EXPECT_EQ(output.selection, 2);

  Apply();
  EXPECT_EQ(StoredValue(Field::Bypass), 14) << "the hidden \"Thin Paper\" keeps the stored medium";
  EXPECT_EQ(StoredValue(Field::Duplex), 1);
  EXPECT_EQ(StoredValue(Field::Staple), 1);

  SetHiddenBox(kProductionMode, 1);
  Apply();
  EXPECT_EQ(StoredValue(Field::ProductionMode), 1);
  EXPECT_EQ(StoredValue(Field::Bypass), 15) << "Production Mode is read as a media row before Thin Paper";

  // The ids run against the stored values: 1027, long edge, stores 1 and 1026, short edge, stores
  // 2.
  ASSERT_TRUE(Click(kShortEdge));
  ASSERT_TRUE(Click(kTransparency));
  Apply();
  EXPECT_EQ(StoredValue(Field::Duplex), 2);
  EXPECT_EQ(StoredValue(Field::Bypass), 5);
}

TEST_F(OtherModelTrayTest, Model11RemovesTheStapleBoxAndLeavesProductionModeAlone) {
  // The stored 99 matches no medium, but Duplex 0 checks button 1023, which also counts as the
  // medium with code 14. Applying therefore replaces 99 with 14.
  Open(11, 118,
       RecordWith({{Field::Staple, 1}, {Field::ProductionMode, 1}, {Field::Duplex, 0}, {Field::Bypass, 99}}, 11));
  EXPECT_EQ(GetDlgItem(page_, kStapleBox), 0);
  EXPECT_EQ(Checked(kProductionMode), 0u) << "its field is not shown on model 11";
  EXPECT_EQ(Checked(kNoDuplex), 1u);
  Apply();
  // A removed box counts as unchecked and overwrites the stored 1, whereas Production Mode is not
  // read on this model and keeps its value.
  EXPECT_EQ(StoredValue(Field::Staple), 0);
  EXPECT_EQ(StoredValue(Field::ProductionMode), 1) << "not read on model 11";
  EXPECT_EQ(StoredValue(Field::Duplex), 0);
  EXPECT_EQ(StoredValue(Field::Bypass), 14) << "\"No Duplex\" is read as a media row";
}

TEST_F(OtherModelTrayTest, Model2CollatesWhenStapleOrProductionModeIsChecked) {
  Open(2, 103, RecordWith({{Field::OutputBin, 5}}, 2));
  EXPECT_EQ(GetDlgItem(page_, kOutputList), 0) << "template 103 has no Output list";
  EXPECT_FALSE(Visible(kProductionMode));
  ASSERT_TRUE(Click(kStapleBox));
  EXPECT_EQ(Checked(kCollate), 1u);
  // The coupling runs one way. Collate can be cleared while Staple stays checked, and clearing
  // Staple afterwards does not touch it.
  ASSERT_TRUE(Click(kCollate));
  ASSERT_TRUE(Click(kStapleBox));
  EXPECT_EQ(Checked(kCollate), 0u) << "unchecking Staple leaves Collate";
  SetHiddenBox(kProductionMode, 1);
  EXPECT_EQ(Checked(kCollate), 1u) << "production mode collates";
  ASSERT_TRUE(Click(kCollate));
  SetHiddenBox(kProductionMode, 0);
  EXPECT_EQ(Checked(kCollate), 0u);

  ASSERT_TRUE(Click(kStapleBox));
  Apply();
  EXPECT_EQ(StoredValue(Field::Staple), 1);
  EXPECT_EQ(StoredValue(Field::Collate), 1);
  // The record started with bin 5, so the 0 was written by Apply: a missing list resets the bin
  // instead of preserving it.
  EXPECT_EQ(StoredValue(Field::OutputBin), 0) << "no Output list: 0";
}

TEST_F(OtherModelTrayTest, Model2sMediaIncludeThoseOnlyTemplate103Holds) {
  struct Case {
    int button;
    const char* caption;
    int code;
  };
  const Case cases[] = {{1051, "Paper Backed Transparency", 30}, {1017, "Opaque Film", 6},
                        {kTransparency, "Transparency", 5},      {kInterleave, "Transparency Interleave", 3},
                        {kHeavyWeight, "Heavy Weight Paper", 1}, {kNormalPaper, "Normal Paper", 0}};
  for (const Case& c : cases) {
    // Code 9 is not among the expected results, and its button 1032 is absent from this template,
    // so a stored match can only come from the click.
    Open(2, 103, RecordWith({{Field::Bypass, 9}}, 2));
    EXPECT_EQ(Caption(c.button), c.caption);
    ASSERT_TRUE(Click(c.button)) << c.caption;
    Apply();
    EXPECT_EQ(StoredValue(Field::Bypass), c.code) << c.caption;
  }
  for (int absent : {1040, 1025, 1046, 1032, 1050, 1091}) EXPECT_EQ(GetDlgItem(page_, absent), 0) << absent;

  // Duplex 0 checks 1023, the one button left to stand for a medium when 99 matches none, so 14 is
  // stored.
  Open(2, 103, RecordWith({{Field::Bypass, 99}, {Field::Duplex, 0}}, 2));
  Apply();
  EXPECT_EQ(StoredValue(Field::Bypass), 14) << "with no medium checked \"No Duplex\" counts as media row 12";
}

TEST_F(OtherModelTrayTest, Model5ShowsFaceUpInverted) {
  // Model 5 names a template that the plug-in does not hold; its rules show on a template with the
  // same controls.
  Open(5, 118, RecordWith({{Field::OutputFaceUp, 0}}, 5));
  EXPECT_EQ(Checked(kFaceUp), 1u);
  EXPECT_TRUE(DescribeWindow(GetDlgItem(page_, kOutputList))->items.empty()) << "model 5 fills no list";
  // Stored 0 shows as checked, so this click unchecks the box and Apply must store 1: the
  // inversion applies on reading and on writing.
  ASSERT_TRUE(Click(kFaceUp));
  Apply();
  EXPECT_EQ(StoredValue(Field::OutputFaceUp), 1);
  // The list exists but is empty, and the bin is stored as 0, unlike model 10, where a list
  // without a selection stores -1.
  EXPECT_EQ(StoredValue(Field::OutputBin), 0);
}

TEST_F(OtherModelTrayTest, ManualDuplexAndTheSorterCouplingOfModels3And4) {
  for (int model : {3, 4}) {
    Open(model, 111, RecordWith({{Field::DuplexFlag, 1}, {Field::OutputBin, 4}}, model));
    EXPECT_EQ(Caption(kShortEdge), "Manual Duplex");
    EXPECT_EQ(Checked(kShortEdge), 1u) << "1026 is the Manual Duplex box";
    EXPECT_EQ(GetDlgItem(page_, kFaceUp), 0) << "template 111 has no Face Up box";
    // The coupling works in both directions but with different effects: checking Sorter checks
    // Collate, and clearing Collate clears Sorter, so the page does not end up sorting without
    // collating.
    ASSERT_TRUE(Click(kSorter));
    EXPECT_EQ(Checked(kCollate), 1u) << "sorting collates";
    ASSERT_TRUE(Click(kCollate));
    EXPECT_EQ(Checked(kSorter), 0u) << "no collating, no sorting";
    ASSERT_TRUE(Click(kShortEdge));
    Apply();
    EXPECT_EQ(StoredValue(Field::DuplexFlag), 0);
    EXPECT_EQ(StoredValue(Field::OutputBin), 0);
    EXPECT_EQ(StoredValue(Field::OutputFaceUp), 1) << "no Face Up box: not read";
  }
}

TEST_F(OtherModelTrayTest, Template111sMediaIncludeTheButtonsOnTheDuplexAndProductionModeIds) {
  struct Case {
    int button;
    const char* caption;
    int code;
  };
  // The same caption can carry different codes: "Transparency" on 1040 stores 2 here, while 1014
  // on template 103 stores 5. The caption check makes sure that the id still names the intended
  // button.
  const Case cases[] = {{1023, "Single Step Transfer", 14}, {1024, "Labels", 15},      {1032, "Special Heavy Paper", 9},
                        {1040, "Transparency", 2},          {1025, "Coated Paper", 4}, {1046, "Tack Film", 7}};
  for (const Case& c : cases) {
    Open(3, 111, RecordWith({}, 3));
    EXPECT_EQ(Caption(c.button), c.caption);
    ASSERT_TRUE(Click(c.button)) << c.caption;
    Apply();
    EXPECT_EQ(StoredValue(Field::Bypass), c.code) << c.caption;
  }
  Open(3, 111, RecordWith({{Field::Bypass, 15}}, 3));
  EXPECT_EQ(Checked(1024), 1u) << "a stored 15 is \"Labels\" here";
}

TEST_F(OtherModelTrayTest, Models1_6And8HaveNoCouplingAndTheirOwnMedia) {
  for (int model : {1, 6, 8}) {
    // Code 7 starts the page on "Tack Film", so the 2 stored later must come from the click on
    // 1040.
    Open(model, 110, RecordWith({{Field::Bypass, 7}}, model));
    EXPECT_EQ(Checked(1046), 1u) << "Tack Film";
    for (int absent : {kFaceUp, kNoDuplex, kProductionMode, kStapleBox, kOutputList, kTransparency}) {
      EXPECT_EQ(GetDlgItem(page_, absent), 0) << absent;
    }
    ASSERT_TRUE(Click(kSorter));
    EXPECT_EQ(Checked(kCollate), 0u) << "no coupling on model " << model;
    ASSERT_TRUE(Click(1040));
    ASSERT_TRUE(Click(kShortEdge));
    Apply();
    EXPECT_EQ(StoredValue(Field::Bypass), 2) << "\"Transparency\" is code 2 on template 110";
    EXPECT_EQ(StoredValue(Field::DuplexFlag), 1);
    EXPECT_EQ(StoredValue(Field::Sorter), 1);
    EXPECT_EQ(StoredValue(Field::OutputFaceUp), 1) << "no Face Up box: not read";
    // Defaults comes after Apply, when medium, Sorter and duplex box all differ from the defaults,
    // so each of the following checks sees a real reset.
    ASSERT_TRUE(Click(kDefaults));
    EXPECT_EQ(Checked(kNormalPaper), 1u);
    EXPECT_EQ(Checked(1040), 0u);
    EXPECT_EQ(Checked(kSorter), 0u);
    EXPECT_EQ(Checked(kShortEdge), 0u);
  }
}

}  // namespace
