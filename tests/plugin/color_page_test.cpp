// SPDX-License-Identifier: Apache-2.0
// The Color page, clicked as a user clicks it: its lists, the enabling rule of the two correction
// boxes, Apply reading disabled controls, out-of-range stored values, Defaults, and the other models'
// page without "Press Simulation" on a template made like theirs.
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
using test_support::RecordWith;
namespace input = platform::input;

// Opens the property sheet on a chosen record, works the Color page's controls, and checks what
// they show, which of them are enabled, whether the sheet counts as changed and what ends up
// stored. Input and expected records both start from a model's defaults with a few fields altered,
// and are often compared byte for byte. Where only this page's writing matters, its procedure gets
// the apply notification directly instead of through the sheet. The last test runs the page alone
// for model 1, where one control is absent.
constexpr int kGrayscale = 1026, kColor = 1027, kContone = 1028, kScreened = 1029;
constexpr int kCorrectRgb = 1033, kRendering = 1034, kGamma = 1035, kWhitePoint = 1036;
constexpr int kCorrectCmyk = 1037, kCompositeSpot = 1039, kPressProfile = 1058, kDefaults = 1064;
constexpr int kPressSimulation = 1103;

// The controls that the enabling rule governs.
constexpr int kRuledControls[] = {kCorrectRgb,      kRendering,   kGamma,        kWhitePoint,
                                  kPressSimulation, kCorrectCmyk, kPressProfile, kCompositeSpot};

// Every Color field away from its default.
options::JobOptions BusyColorRecord() {
  // The opposite of what the Defaults test expects: there ColorModel is 1, Gamma 3, PressProfile 0
  // and so on. Any control that Defaults failed to set would therefore still show its value from
  // here.
  return RecordWith({{Field::ColorModel, 0},
                     {Field::Screening, 1},
                     {Field::CorrectRGB, 0},
                     {Field::PressSimulation, 1},
                     {Field::RenderingStyle, 0},
                     {Field::Gamma, 1},
                     {Field::WhitePoint, 0},
                     {Field::CorrectCMYK, 1},
                     {Field::PressProfile, 7},
                     {Field::CompositeSpot, 0}});
}

class ColorPageTest : public test_support::PageFixture {
 protected:
  ColorPageTest() : PageFixture("Color", COLORDLGPROC) {}
  void ExpectEnabled(std::initializer_list<int> disabled) {
    for (int control : kRuledControls) {
      const bool expected = std::find(disabled.begin(), disabled.end(), control) == disabled.end();
      EXPECT_EQ(Describe(control).enabled, expected) << control;
    }
  }
};

TEST_F(ColorPageTest, OpensWithItsListsOnTheStoredChoices) {
  OpenSheet(BusyColorRecord());
  EXPECT_EQ(Describe(kRendering).items, (std::vector<std::string>{"Graphics", "Photographic"}));
  EXPECT_EQ(Describe(kGamma).items,
            (std::vector<std::string>{"Lightest (1.0)", "Light (1.4)", "Normal (1.8)", "Dark (2.2)", "Darkest (2.6)"}));
  EXPECT_EQ(Describe(kWhitePoint).items,
            (std::vector<std::string>{"More Yellow (D50 Proofing)", "Normal (D65)", "More Blue (9300)"}));
  // The three named profiles take indexes 0 to 2, so "Custom n" sits at n + 2: the stored 7
  // selects Custom 5, and Custom 10 is index 12.
  std::vector<std::string> profiles{"SWOP", "Euroscale", "Enhanced"};
  for (int number = 1; number <= 10; ++number) profiles.push_back("Custom " + std::to_string(number));
  EXPECT_EQ(Describe(kPressProfile).items, profiles);

  EXPECT_EQ(Describe(kGrayscale).checked, 1);
  EXPECT_EQ(Describe(kColor).checked, 0);
  EXPECT_EQ(Describe(kContone).checked, 0);
  EXPECT_EQ(Describe(kScreened).checked, 1);
  EXPECT_EQ(Describe(kCorrectRgb).checked, 0);
  EXPECT_EQ(Describe(kPressSimulation).checked, 1);
  EXPECT_EQ(Describe(kRendering).selection, 0);
  EXPECT_EQ(Describe(kGamma).selection, 1);
  EXPECT_EQ(Describe(kWhitePoint).selection, 0);
  EXPECT_EQ(Describe(kCorrectCmyk).checked, 1);
  EXPECT_EQ(Describe(kPressProfile).selection, 7);
  EXPECT_EQ(Describe(kCompositeSpot).checked, 0);
  // CorrectRGB is 0, which disables its four dependents, while CorrectCMYK is 1 and keeps the
  // press profile enabled.
  ExpectEnabled({kRendering, kGamma, kWhitePoint, kPressSimulation});
  // Filling the lists and setting the buttons while the page opens must not count as a user's
  // change.
  EXPECT_FALSE(sheet_->changed());
}

TEST_F(ColorPageTest, ChoicesStoreTheirValues) {
  // The member choose is a plain function pointer, so the lambdas capture nothing and receive the
  // page as their argument.
  struct Case {
    const char* what;
    void (*choose)(HWND page);
    Field field;
    int stored;
  };
  // Each stored value differs from the default of its field, so no case can pass by leaving the
  // record alone.
  const Case cases[] = {
      {"Grayscale", [](HWND p) { input::Click(GetDlgItem(p, kGrayscale)); }, Field::ColorModel, 0},
      {"Screened", [](HWND p) { input::Click(GetDlgItem(p, kScreened)); }, Field::Screening, 1},
      {"RGB correction off", [](HWND p) { input::Click(GetDlgItem(p, kCorrectRgb)); }, Field::CorrectRGB, 0},
      {"Press Simulation", [](HWND p) { input::Click(GetDlgItem(p, kPressSimulation)); }, Field::PressSimulation, 1},
      {"Graphics", [](HWND p) { input::ChooseListItem(GetDlgItem(p, kRendering), 0); }, Field::RenderingStyle, 0},
      {"Lightest", [](HWND p) { input::ChooseListItem(GetDlgItem(p, kGamma), 0); }, Field::Gamma, 0},
      {"Normal (D65)", [](HWND p) { input::ChooseListItem(GetDlgItem(p, kWhitePoint), 1); }, Field::WhitePoint, 1},
      {"CMYK correction", [](HWND p) { input::Click(GetDlgItem(p, kCorrectCmyk)); }, Field::CorrectCMYK, 1},
      {"Enhanced",
       [](HWND p) {
         // The press profile list is disabled under the defaults and would refuse the choice, so
         // CMYK correction is switched on first.
         input::Click(GetDlgItem(p, kCorrectCmyk));
         input::ChooseListItem(GetDlgItem(p, kPressProfile), 2);
       },
       Field::PressProfile, 2},
      {"Custom 10",
       [](HWND p) {
         input::Click(GetDlgItem(p, kCorrectCmyk));
         input::ChooseListItem(GetDlgItem(p, kPressProfile), 12);
       },
       Field::PressProfile, 12},
      {"Composite Spot off", [](HWND p) { input::Click(GetDlgItem(p, kCompositeSpot)); }, Field::CompositeSpot, 0},
  };
  for (const Case& c : cases) {
    // A new sheet for each case keeps one case's choice out of the next one's record.
    OpenSheet();
    c.choose(Page("Color"));
    EXPECT_TRUE(sheet_->changed()) << c.what;
    sheet_->Ok();
    options::JobOptions expected = options::FirstTimeDefaults(10);
    options::SetWord(expected, c.field, static_cast<uint16_t>(c.stored));
    // Both profile cases also switched CMYK correction on, so the expected record needs that
    // second change.
    if (c.field == Field::PressProfile) options::SetWord(expected, Field::CorrectCMYK, 1);
    EXPECT_EQ(Stored().bytes, expected.bytes) << c.what;
  }
}

TEST_F(ColorPageTest, RgbCorrectionGovernsItsControlsAndApplyStillReadsThem) {
  OpenSheet();
  ASSERT_TRUE(input::ChooseListItem(Control(kGamma), 4));
  ASSERT_TRUE(input::Click(Control(kPressSimulation)));
  ASSERT_TRUE(input::Click(Control(kCorrectRgb)));
  ExpectEnabled({kRendering, kGamma, kWhitePoint, kPressSimulation, kPressProfile});
  EXPECT_FALSE(input::ChooseListItem(Control(kGamma), 0)) << "a disabled list takes no choice";
  ApplyThisPage();
  EXPECT_EQ(StoredValue(Field::CorrectRGB), 0);
  EXPECT_EQ(StoredValue(Field::Gamma), 4);
  EXPECT_EQ(StoredValue(Field::RenderingStyle), 1);
  EXPECT_EQ(StoredValue(Field::WhitePoint), 2);
  EXPECT_EQ(StoredValue(Field::PressSimulation), 1);

  ASSERT_TRUE(input::Click(Control(kCorrectRgb)));
  ExpectEnabled({kPressProfile});
}

TEST_F(ColorPageTest, CmykCorrectionGovernsThePressProfileAndApplyStillReadsIt) {
  OpenSheet(RecordWith({{Field::CorrectCMYK, 1}, {Field::PressProfile, 5}}));
  ExpectEnabled({});
  ASSERT_TRUE(input::Click(Control(kCorrectCmyk)));
  ExpectEnabled({kPressProfile});
  ApplyThisPage();
  EXPECT_EQ(StoredValue(Field::CorrectCMYK), 0);
  EXPECT_EQ(StoredValue(Field::PressProfile), 5);
}

TEST_F(ColorPageTest, TheColorModelLeavesTheCorrectionControlsAsTheyAre) {
  OpenSheet(RecordWith({{Field::CorrectRGB, 0}, {Field::CorrectCMYK, 1}}));
  for (int button : {kGrayscale, kColor, kGrayscale}) {
    ASSERT_TRUE(input::Click(Control(button)));
    ExpectEnabled({kRendering, kGamma, kWhitePoint, kPressSimulation});
    EXPECT_EQ(Describe(kCorrectRgb).checked, 0);
    EXPECT_EQ(Describe(kCorrectCmyk).checked, 1);
  }
  EXPECT_EQ(Describe(kColor).checked, 0) << "the two buttons are one group";
  ApplyThisPage();
  EXPECT_EQ(StoredValue(Field::ColorModel), 0);
  EXPECT_EQ(StoredValue(Field::CorrectRGB), 0);
  EXPECT_EQ(StoredValue(Field::CorrectCMYK), 1);
}

TEST_F(ColorPageTest, OutOfRangeValuesShowNothingAndApplyStoresZeroOrMinusOne) {
  OpenSheet(RecordWith({{Field::ColorModel, 2},
                        {Field::Screening, -1},
                        {Field::RenderingStyle, 2},
                        {Field::Gamma, -1},
                        {Field::WhitePoint, 3},
                        {Field::PressProfile, 13}}));
  for (int button : {kGrayscale, kColor, kContone, kScreened}) EXPECT_EQ(Describe(button).checked, 0) << button;
  for (int list : {kRendering, kGamma, kWhitePoint, kPressProfile}) EXPECT_EQ(Describe(list).selection, -1) << list;
  ApplyThisPage();
  EXPECT_EQ(StoredValue(Field::ColorModel), 0);
  EXPECT_EQ(StoredValue(Field::Screening), 0);
  for (Field list : {Field::RenderingStyle, Field::Gamma, Field::WhitePoint, Field::PressProfile}) {
    EXPECT_EQ(StoredValue(list), -1);
  }
}

TEST_F(ColorPageTest, DefaultsShowTheColorDefaultsUntilCancelled) {
  const options::JobOptions stored = BusyColorRecord();
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  EXPECT_EQ(Describe(kColor).checked, 1);
  EXPECT_EQ(Describe(kGrayscale).checked, 0);
  EXPECT_EQ(Describe(kContone).checked, 1);
  EXPECT_EQ(Describe(kScreened).checked, 0);
  EXPECT_EQ(Describe(kCorrectRgb).checked, 1);
  EXPECT_EQ(Describe(kRendering).selection, 1);
  EXPECT_EQ(Describe(kGamma).selection, 3);
  EXPECT_EQ(Describe(kWhitePoint).selection, 2);
  EXPECT_EQ(Describe(kPressSimulation).checked, 0);
  EXPECT_EQ(Describe(kCorrectCmyk).checked, 0);
  EXPECT_EQ(Describe(kPressProfile).selection, 0);
  EXPECT_EQ(Describe(kCompositeSpot).checked, 1);
  ExpectEnabled({kPressProfile});
  EXPECT_EQ(Describe(kPressProfile).items.size(), 13u) << "Defaults fill no list again";
  ExpectDefaultsShownOnlyUntilCancelled(stored);
}

TEST_F(ColorPageTest, DefaultsThenApplyStoreTheColorBlockOnly) {
  options::JobOptions stored = BusyColorRecord();
  options::SetWord(stored, Field::Seps, 4);  // another page's field
  stored.bytes[58] = 0x5A;                   // the reserved bytes behind the block
  stored.bytes[59] = 0xA5;
  OpenSheet(stored);
  ASSERT_TRUE(input::Click(Control(kDefaults)));
  ApplyThisPage();
  options::JobOptions expected = stored;
  options::SetColorDefaults(expected);
  EXPECT_EQ(Stored().bytes, expected.bytes);
}

TEST_F(ColorPageTest, ApplyWithNothingChangedKeepsTheStoredRecord) {
  ExpectApplyWithNothingChangedKeeps(BusyColorRecord());
}

TEST_F(ColorPageTest, EveryListedControlMarksTheSheetChangedAndNoOtherDoes) {
  ExpectListNotificationsMarkChanged({kRendering, kGamma, kWhitePoint}, options::FirstTimeDefaults(10));
  for (int control : {kContone, kCompositeSpot, kPressSimulation}) {
    OpenSheet();
    ASSERT_TRUE(input::Click(Control(control)));
    EXPECT_TRUE(sheet_->changed()) << control;
  }
  ExpectUnlistedCommandsChangeNothing({1030});
}

// The other models share template 104; model 1's library runs it.
class OtherModelColorTest : public test_support::ModelPageFixture {};

TEST_F(OtherModelColorTest, OtherModelsHaveNoPressSimulationAndKeepItsStoredValue) {
  // Gamma starts at 0 so that the later step to the default 3 is visible, and PressSimulation at 1
  // because its default is 0.
  OpenPage(1, "COLORDLGPROC", 104, RecordWith({{Field::PressSimulation, 1}, {Field::Gamma, 0}}, 1));
  const HWND page = page_;
  ASSERT_NE(page, 0);
  EXPECT_EQ(GetDlgItem(page, kPressSimulation), 0) << "removed";
  EXPECT_EQ(SendDlgItemMessage(page, kGamma, CB_GETCURSEL, 0, 0), 0);

  // RGB correction goes off so that Defaults has a disabled Gamma list to enable again, this time
  // with one dependent control absent.
  ASSERT_TRUE(input::Click(GetDlgItem(page, kCorrectRgb)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kGamma)));
  ASSERT_TRUE(input::Click(GetDlgItem(page, kDefaults)));
  EXPECT_EQ(GetDlgItem(page, kPressSimulation), 0) << "still removed after Defaults";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kGamma)));
  EXPECT_EQ(SendDlgItemMessage(page, kGamma, CB_GETCURSEL, 0, 0), 3);

  ApplyPage();
  // Gamma is back at its default, but PressSimulation stays 1: without a control, Apply must leave
  // the field alone. Reading the absent box as unchecked would store 0.
  options::JobOptions expected = RecordWith({{Field::PressSimulation, 1}}, 1);
  EXPECT_EQ(Stored().bytes, expected.bytes) << "the Color defaults, with PressSimulation as stored";
}

}  // namespace
