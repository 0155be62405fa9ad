// SPDX-License-Identifier: Apache-2.0
// The Extras page, clicked as a user clicks it: its lists, the hidden "Single-Page Separations" box,
// Save As TIFF and its DPI list, the fields that model 10 never changes, out-of-range stored values,
// Defaults, and the other models' rows on a template made like theirs.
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

// Control ids are unique only within one page: 1088 is a check box here but the Defaults button on
// the File page, so these constants cannot be shared between the two tests.
constexpr int kFavorText = 1008, kTextGraphics = 1009, kSeparations = 1032, kFavorImage = 1041;
constexpr int kPhotographic = 1042, kProgressives = 1044, kAutoGrayscale = 1045, kSaveAsTiff = 1047;
constexpr int kDocumentMode = 1049, kControlStrip = 1063, kDefaults = 1066, kSharpness = 1068;
constexpr int kPrintingStyleGroup = 1069, kSharpnessLabel = 1071, kVariableData = 1084;
constexpr int kEdgeSmoothing = 1085, kBlackOverprint = 1086, kAlternateBlack = 1087, kAutoTrapping = 1088;
constexpr int kSeparationsLabel = 1090, kOriginalTypeGroup = 1091, kDpi = 1093, kImageEnhancement = 1101;
constexpr int kInvertImage = 1105, kMirrorImage = 1106, kSinglePageSeparations = 1107;

// The check boxes of template 126 and their fields.
struct Box {
  int control;
  Field field;
};
// The tests loop over this table, so a box added here is at once checked for opening, clicking,
// Defaults and Apply. The hidden kSinglePageSeparations box has no entry, because a user cannot
// click it; the tests check its visibility separately.
constexpr Box kBoxes[] = {
    {kProgressives, Field::Progressives},         {kAutoGrayscale, Field::AutoBlackDetect},
    {kControlStrip, Field::ControlStrip},         {kSaveAsTiff, Field::SaveAsTIFF},
    {kInvertImage, Field::InvertImage},           {kMirrorImage, Field::MirrorImage},
    {kEdgeSmoothing, Field::EdgeSmoothing},       {kBlackOverprint, Field::BlackOverprint},
    {kAlternateBlack, Field::UseKForRGBBlack},    {kAutoTrapping, Field::TrailingEdgeDeletion},
    {kImageEnhancement, Field::ImageEnhancement},
};

// Every field of the page away from its default, and the other models' fields set too.
options::JobOptions BusyExtrasRecord() {
  // Because the values differ from the defaults, a field that an Apply wrongly resets shows up as
  // a changed byte. The File page's three values must fit together: Spool 4 is its Hold choice,
  // which stores RasterHandling 0, and list item 1 is read back as 1. Another mix could be
  // rewritten when the sheet's Apply runs that page too.
  options::JobOptions record = RecordWith({
      {Field::Seps, 6},
      {Field::SaveAsDPI, 2},
      {Field::Progressives, 1},
      {Field::AutoBlackDetect, 0},
      {Field::ControlStrip, 1},
      {Field::SaveAsTIFF, 1},
      {Field::InvertImage, 1},
      {Field::MirrorImage, 1},
      {Field::ImageEnhancement, 0},
      {Field::EdgeSmoothing, 1},
      {Field::BlackOverprint, 0},
      {Field::UseKForRGBBlack, 0},
      {Field::TrailingEdgeDeletion, 1},
      {Field::OriginalType, 1},
      {Field::QualityMode, 2},
      {Field::PrintingStyle, 1},
      {Field::DocumentMode, 1},
      {Field::VariableData, 1},
      {Field::Sharpness, 5},
      // The File page's fields of the Extra block, as that page shows and keeps them.
      {Field::Spool, 4},
      {Field::RasterHandling, 0},
      {Field::ImageFileHandling, 1},
  });
  options::SetText(record, Field::MasterPages, "42");
  return record;
}

class ExtrasPageTest : public test_support::PageFixture {
 protected:
  ExtrasPageTest() : PageFixture("Extras", EXTRADLGPROC) {}
};

// Opens the sheet twice: first with the busy record, where the DPI list is enabled, then with the
// default record, where Save As TIFF is off and the list is disabled.
TEST_F(ExtrasPageTest, OpensWithItsListsOnTheStoredChoices) {
  const options::JobOptions stored = BusyExtrasRecord();
  OpenSheet(stored);
  EXPECT_EQ(Describe(kSeparations).items,
            (std::vector<std::string>{"Automatic", "Automatic Single Page", "None", "QuarkXPress (4 Style)",
                                      "QuarkXPress (3 Style)", "PageMaker Style", "FreeHand Style", "Canvas Style"}));
  EXPECT_EQ(Describe(kDpi).items, (std::vector<std::string>{"600", "300", "72"}));
  EXPECT_FALSE(Describe(kSinglePageSeparations).visible);
  // The stored number is the item's position counted from 0, so Seps 6 selects "FreeHand Style"
  // and SaveAsDPI 2 selects "72".
  EXPECT_EQ(Describe(kSeparations).selection, 6);
  EXPECT_EQ(Describe(kDpi).selection, 2);
  EXPECT_TRUE(Describe(kDpi).enabled);
  for (const Box& box : kBoxes)
    EXPECT_EQ(Describe(box.control).checked, options::Word(stored, box.field)) << box.control;
  // Filling the controls from the record must not count as an edit, or a sheet would look changed
  // as soon as it opens.
  EXPECT_FALSE(sheet_->changed());

  OpenSheet();
  EXPECT_FALSE(Describe(kDpi).enabled) << "without Save As TIFF";
  EXPECT_FALSE(Describe(kSinglePageSeparations).visible);
}

TEST_F(ExtrasPageTest, SaveAsTiffGovernsTheDpiListAndApplyStillReadsIt) {
  OpenSheet(RecordWith({{Field::SaveAsTIFF, 1}, {Field::SaveAsDPI, 2}}));
  ASSERT_TRUE(input::ChooseListItem(Control(kDpi), 1));
  ASSERT_TRUE(input::Click(Control(kSaveAsTiff)));
  EXPECT_FALSE(Describe(kDpi).enabled);
  EXPECT_TRUE(sheet_->changed());
  ApplyThisPage();
  EXPECT_EQ(StoredValue(Field::SaveAsTIFF), 0);
  EXPECT_EQ(StoredValue(Field::SaveAsDPI), 1);
  ASSERT_TRUE(input::Click(Control(kSaveAsTiff)));
  EXPECT_TRUE(Describe(kDpi).enabled);
}

TEST_F(ExtrasPageTest, EachControlStoresItsField) {
  for (const Box& box : kBoxes) {
    OpenSheet();
    ASSERT_TRUE(input::Click(Control(box.control)));
    EXPECT_TRUE(sheet_->changed()) << box.control;
    sheet_->Ok();
    options::JobOptions expected = options::FirstTimeDefaults(10);
    options::SetWord(expected, box.field, options::Word(expected, box.field) == 0 ? 1 : 0);
    EXPECT_EQ(Stored().bytes, expected.bytes) << box.control;
  }
  OpenSheet();
  ASSERT_TRUE(input::ChooseListItem(Control(kSeparations), 7));
  ASSERT_TRUE(input::Click(Control(kSaveAsTiff)));
  ASSERT_TRUE(input::ChooseListItem(Control(kDpi), 2));
  sheet_->Ok();
  EXPECT_EQ(Stored().bytes, RecordWith({{Field::Seps, 7}, {Field::SaveAsTIFF, 1}, {Field::SaveAsDPI, 2}}).bytes);
}

TEST_F(ExtrasPageTest, OutOfRangeListValuesShowNothingAndApplyStoresMinusOne) {
  OpenSheet(RecordWith({{Field::Seps, 8}, {Field::SaveAsTIFF, 1}, {Field::SaveAsDPI, -2}}));
  EXPECT_EQ(Describe(kSeparations).selection, -1);
  EXPECT_EQ(Describe(kDpi).selection, -1);
  ApplyThisPage();
  EXPECT_EQ(StoredValue(Field::Seps), -1);
  EXPECT_EQ(StoredValue(Field::SaveAsDPI), -1);
}

TEST_F(ExtrasPageTest, DefaultsShowTheExtraDefaultsUntilCancelled) {
  const options::JobOptions stored = BusyExtrasRecord();
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  EXPECT_EQ(Describe(kSeparations).selection, 0);
  EXPECT_EQ(Describe(kDpi).selection, 0);
  EXPECT_FALSE(Describe(kDpi).enabled);
  const options::JobOptions defaults = options::FirstTimeDefaults(10);
  for (const Box& box : kBoxes) {
    EXPECT_EQ(Describe(box.control).checked, options::Word(defaults, box.field)) << box.control;
  }
  EXPECT_EQ(Describe(kAutoGrayscale).checked, 1);
  EXPECT_EQ(Describe(kImageEnhancement).checked, 1);
  EXPECT_FALSE(Describe(kSinglePageSeparations).visible);
  EXPECT_EQ(Describe(kSeparations).items.size(), 8u) << "Defaults fill no list again";
  EXPECT_EQ(Describe(kDpi).items.size(), 3u);
  ExpectDefaultsShownOnlyUntilCancelled(stored);
}

// Model 10's Apply never writes the other models' fields nor the File page's, Defaults or not.
TEST_F(ExtrasPageTest, DefaultsThenApplyStoreThePagesFieldsOnly) {
  const options::JobOptions stored = BusyExtrasRecord();
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  sheet_->Apply();
  options::JobOptions expected = stored;
  const options::JobOptions defaults = options::FirstTimeDefaults(10);
  for (const Box& box : kBoxes) options::SetWord(expected, box.field, options::Word(defaults, box.field));
  options::SetWord(expected, Field::Seps, 0);
  options::SetWord(expected, Field::SaveAsDPI, 0);
  EXPECT_EQ(Stored().bytes, expected.bytes);
}

TEST_F(ExtrasPageTest, ApplyWithNothingChangedKeepsTheStoredRecord) {
  ExpectApplyWithNothingChangedKeeps(BusyExtrasRecord());
}

TEST_F(ExtrasPageTest, AnyNotificationFromAListMarksTheSheetChanged) {
  ExpectListNotificationsMarkChanged({kSeparations, kDpi}, RecordWith({{Field::SaveAsTIFF, 1}}));
  ExpectUnlistedCommandsChangeNothing({kSeparationsLabel, 1048});
}

// The other models' Extras page, run by each model's library on template 108.
class OtherModelExtrasTest : public test_support::ModelPageFixture {
 protected:
  // The page procedure is chosen by its exported name and the model number, while the template
  // stays 108. What differs between models is thus left to the procedure, which removes and fills
  // controls when the page opens.
  void Open(int model, const options::JobOptions& stored) { OpenPage(model, "EXTRADLGPROC", 108, stored); }
  void Apply() { ApplyPage(); }
  int Items(int list) { return static_cast<int>(SendDlgItemMessage(page_, list, CB_GETCOUNT, 0, 0)); }
  int Selection(int list) { return static_cast<int>(SendDlgItemMessage(page_, list, CB_GETCURSEL, 0, 0)); }
};

// Covers both directions for the style controls: stored values to buttons and list on opening,
// then changed controls back to the record on apply.
TEST_F(OtherModelExtrasTest, Model1ShowsAndReadsTheStyleControls) {
  options::JobOptions stored = RecordWith({{Field::OriginalType, 1},
                                           {Field::PrintingStyle, 1},
                                           {Field::Sharpness, 2},
                                           {Field::DocumentMode, 1},
                                           {Field::QualityMode, 0},
                                           {Field::InvertImage, 1},
                                           {Field::ImageEnhancement, 1}},
                                          1);
  options::SetText(stored, Field::MasterPages, "42");
  Open(1, stored);
  EXPECT_EQ(GetDlgItem(page_, kAutoTrapping), 0) << "removed";
  EXPECT_EQ(Items(kDpi), 3);
  EXPECT_EQ(Items(kSharpness), 5);
  // Sharpness is stored one higher than its list position: the stored 2 selects item 1 here, and
  // choosing item 4 below stores 5.
  EXPECT_EQ(Selection(kSharpness), 1);
  EXPECT_EQ(IsDlgButtonChecked(page_, kTextGraphics), 1u);
  EXPECT_EQ(IsDlgButtonChecked(page_, kPhotographic), 0u);
  EXPECT_EQ(IsDlgButtonChecked(page_, kFavorImage), 1u);
  EXPECT_EQ(IsDlgButtonChecked(page_, kDocumentMode), 1u);

  // Each click moves a pair of radio buttons from the stored 1 to the other button, which stands
  // for 0. Starting from 1 proves that the apply writes a real change.
  ASSERT_TRUE(input::Click(GetDlgItem(page_, kPhotographic)));
  ASSERT_TRUE(input::Click(GetDlgItem(page_, kFavorText)));
  ASSERT_TRUE(input::ChooseListItem(GetDlgItem(page_, kSharpness), 4));
  Apply();
  options::JobOptions expected = stored;
  options::SetWord(expected, Field::OriginalType, 0);
  options::SetWord(expected, Field::PrintingStyle, 0);
  options::SetWord(expected, Field::Sharpness, 5);
  EXPECT_EQ(Stored().bytes, expected.bytes)
      << "the image fields, the quality mode and master pages (on no template) keep their stored values";
}

TEST_F(OtherModelExtrasTest, ApplyKeepsTheFieldsOfControlsThatTheModelLacks) {
  for (int model : {1, 2, 3, 4, 6, 8, 9, 11}) {
    // These values belong to controls that some of the models remove, such as the Separations list
    // on model 11. A missing control must leave its field alone; reading it as unchecked or
    // unselected would change the record.
    options::JobOptions stored = RecordWith({{Field::Sharpness, 4},
                                             {Field::QualityMode, 0},
                                             {Field::PrintingStyle, 1},
                                             {Field::Seps, 5},
                                             {Field::TrailingEdgeDeletion, 1}},
                                            model);
    options::SetText(stored, Field::MasterPages, "12");
    Open(model, stored);
    Apply();
    EXPECT_EQ(Stored().bytes, stored.bytes) << "model " << model << ": an Apply with nothing changed";
  }
  // The loop proves only that an untouched page keeps the values. Here one box is really changed,
  // so the apply has something to write while the fields of the removed controls must still stay.
  Open(11, RecordWith({{Field::Seps, 5}, {Field::TrailingEdgeDeletion, 1}}, 11));
  ASSERT_TRUE(input::Click(GetDlgItem(page_, kEdgeSmoothing)));
  Apply();
  EXPECT_EQ(options::Signed(Stored(), Field::EdgeSmoothing), 1);
  EXPECT_EQ(options::Signed(Stored(), Field::Seps), 5) << "the Separations list is removed on model 11";
  EXPECT_EQ(options::Signed(Stored(), Field::TrailingEdgeDeletion), 1) << "so is Auto Trapping";
}

TEST_F(OtherModelExtrasTest, EachModelRemovesItsControlsAndFillsItsLists) {
  struct Case {
    int model;
    std::vector<int> removed;
    // Checked only when the list exists. Models 2, 3 and 11 remove it, so their 0 is never
    // compared; model 5 keeps the list but leaves it empty, and model 6 fills it with five items.
    int sharpness_items;
  };
  const std::vector<int> style = {kFavorImage,     kFavorText,         kPrintingStyleGroup, kDocumentMode, kSharpness,
                                  kSharpnessLabel, kOriginalTypeGroup, kPhotographic,       kTextGraphics};
  // Model 11 removes the nine style controls and three more, twelve in all.
  std::vector<int> model11 = style;
  model11.insert(model11.end(), {kAutoTrapping, kSeparationsLabel, kSeparations});
  const Case cases[] = {
      {2, style, 0},    {3, {kAutoTrapping, kSharpness, kSharpnessLabel}, 0}, {5, {}, 0}, {6, {kAutoTrapping}, 5},
      {11, model11, 0},
  };
  // Also holds controls that no case removes, such as kDpi and kSaveAsTiff, so a model that
  // removes too much fails as well.
  const int every[] = {
      kFavorText, kTextGraphics,       kSeparations,    kFavorImage,   kPhotographic,     kDocumentMode,
      kSharpness, kPrintingStyleGroup, kSharpnessLabel, kAutoTrapping, kSeparationsLabel, kOriginalTypeGroup,
      kDpi,       kSaveAsTiff,         kEdgeSmoothing};
  for (const Case& c : cases) {
    Open(c.model, RecordWith({}, c.model));
    for (int control : every) {
      const bool removed = std::find(c.removed.begin(), c.removed.end(), control) != c.removed.end();
      // Compares both ways: a listed control must be gone, and an unlisted one must still be
      // there.
      EXPECT_EQ(GetDlgItem(page_, control) == 0, removed) << "model " << c.model << ", control " << control;
    }
    EXPECT_EQ(Items(kDpi), 3);
    if (GetDlgItem(page_, kSharpness) != 0) {
      EXPECT_EQ(Items(kSharpness), c.sharpness_items);
    }
  }
}

TEST_F(OtherModelExtrasTest, Template108ShowsEachModelsResolutionsAndHidesVariableData) {
  for (int model : {1, 2, 3, 4, 6, 8, 9, 11}) {
    options::JobOptions stored = RecordWith({{Field::VariableData, 1}, {Field::SaveAsDPI, 1}}, model);
    Open(model, stored);
    EXPECT_EQ(DescribeWindow(page_)->caption, "Extras");
    const std::vector<std::string> dpi = DescribeWindow(GetDlgItem(page_, kDpi))->items;
    // The record holds a position and not a resolution: the same SaveAsDPI 1 means 300 on models 9
    // and 11 but 200 on the others.
    const bool high_resolution = model == 9 || model == 11;
    EXPECT_EQ(dpi, high_resolution ? (std::vector<std::string>{"600", "300", "72"})
                                   : (std::vector<std::string>{"400", "200", "72"}))
        << "model " << model;
    EXPECT_EQ(Selection(kDpi), 1);
    EXPECT_FALSE(DescribeWindow(GetDlgItem(page_, kVariableData))->visible) << "model " << model;
    // The hidden box carries the stored value through the page. The apply reads it back, so if it
    // were not checked on opening, VariableData would turn from 1 to 0.
    EXPECT_EQ(IsDlgButtonChecked(page_, kVariableData), 1u) << "hidden but shown";
    for (int absent : {kInvertImage, kMirrorImage, kImageEnhancement, 1107}) {
      EXPECT_EQ(GetDlgItem(page_, absent), 0) << absent;
    }
    Apply();
    EXPECT_EQ(options::Signed(Stored(), Field::VariableData), 1) << "read back from the hidden box";
  }
}

}  // namespace
