// SPDX-License-Identifier: Apache-2.0
// The Color page: colour or grayscale printing, contone or screened output, RGB monitor colour
// correction with its rendering style, gamma and white point, press simulation, CMYK press colour
// correction with its press profile, and composite spot colour correction, that is the Color block
// of the option record.
//
// Each correction box enables the controls that qualify it; the lists are read back whether enabled
// or not, so turning a correction off keeps the choices that go with it. The models differ only in
// the "Press Simulation" box, which model 10 alone has: the other models' pages remove it.
#include <cassert>
#include <span>
#include <string>

#include "pages/field_controls.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "platform/dialog_items.h"
#include "platform/string_resources.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/copier_model.h"
#include "plugin/library_start.h"

namespace pages {
namespace {

using options::Field;

constexpr int kGrayscaleButton = 1026;
constexpr int kColorButton = 1027;
constexpr int kContoneButton = 1028;
constexpr int kScreenedButton = 1029;
constexpr int kCorrectRgbBox = 1033;
constexpr int kRenderingStyleList = 1034;
constexpr int kGammaList = 1035;
constexpr int kWhitePointList = 1036;
constexpr int kCorrectCmykBox = 1037;
constexpr int kCompositeSpotBox = 1039;
constexpr int kPressProfileList = 1058;
constexpr int kDefaultsButton = 1064;
constexpr int kPressSimulationBox = 1103;

// List texts, in list order: the entry's index is the field's value.
constexpr UINT kRenderingStyleTexts[] = {2, 1};      // "Graphics", "Photographic"
constexpr UINT kGammaTexts[] = {3, 4, 5, 6, 7};      // "Lightest (1.0)" to "Darkest (2.6)"
constexpr UINT kWhitePointTexts[] = {8, 9, 10};      // "More Yellow (D50 Proofing)", "Normal (D65)", "More Blue (9300)"
constexpr UINT kPressProfileTexts[] = {11, 12, 13};  // "SWOP", "Euroscale", "Enhanced"
// The press profile list ends with numbered custom profiles: "Custom " and the number, 1 to 10.
constexpr UINT kCustomProfileText = 14;
constexpr int kCustomProfiles = 10;
constexpr int kListTextBuffer = 256;

struct ListFill {
  int control;
  std::span<const UINT> strings;
};

constexpr ListFill kListFills[] = {
    {kRenderingStyleList, kRenderingStyleTexts},
    {kGammaList, kGammaTexts},
    {kWhitePointList, kWhitePointTexts},
    {kPressProfileList, kPressProfileTexts},
};

// Read back as 1 when the button for 1 is checked, else 0: a stored value other than 0 and 1 checks
// neither button and reads back as 0.
constexpr ValueButton kColorModelButtons[] = {{kColorButton, 1}, {kGrayscaleButton, 0}};
constexpr ValueButton kScreeningButtons[] = {{kScreenedButton, 1}, {kContoneButton, 0}};

constexpr FieldBinding kColorModel{
    .field = Field::ColorModel, .kind = BindingKind::kRadioButtons, .buttons = kColorModelButtons, .none_checked = 0};
constexpr FieldBinding kScreening{
    .field = Field::Screening, .kind = BindingKind::kRadioButtons, .buttons = kScreeningButtons, .none_checked = 0};

constexpr FieldBinding kFieldsWithPressSimulation[] = {
    kColorModel,
    kScreening,
    {Field::CorrectRGB, BindingKind::kCheckBox, kCorrectRgbBox},
    {Field::RenderingStyle, BindingKind::kList, kRenderingStyleList},
    {Field::Gamma, BindingKind::kList, kGammaList},
    {Field::WhitePoint, BindingKind::kList, kWhitePointList},
    {Field::PressSimulation, BindingKind::kCheckBox, kPressSimulationBox},
    {Field::CorrectCMYK, BindingKind::kCheckBox, kCorrectCmykBox},
    {Field::PressProfile, BindingKind::kList, kPressProfileList},
    {Field::CompositeSpot, BindingKind::kCheckBox, kCompositeSpotBox},
};
// Without the box, PressSimulation keeps its stored value.
constexpr FieldBinding kFieldsWithoutPressSimulation[] = {
    kColorModel,
    kScreening,
    {Field::CorrectRGB, BindingKind::kCheckBox, kCorrectRgbBox},
    {Field::RenderingStyle, BindingKind::kList, kRenderingStyleList},
    {Field::Gamma, BindingKind::kList, kGammaList},
    {Field::WhitePoint, BindingKind::kList, kWhitePointList},
    {Field::CorrectCMYK, BindingKind::kCheckBox, kCorrectCmykBox},
    {Field::PressProfile, BindingKind::kList, kPressProfileList},
    {Field::CompositeSpot, BindingKind::kCheckBox, kCompositeSpotBox},
};

// What a control's enabled state follows. Neither the colour model nor the printer mode disables
// anything: a grayscale job keeps its colour-correction controls.
enum class EnabledBy { kAlways, kCorrectRgb, kCorrectCmyk };

struct EnablingStep {
  int control;
  EnabledBy by;
};

constexpr EnablingStep kEnablingWithPressSimulation[] = {
    {kCorrectRgbBox, EnabledBy::kAlways},          {kRenderingStyleList, EnabledBy::kCorrectRgb},
    {kGammaList, EnabledBy::kCorrectRgb},          {kWhitePointList, EnabledBy::kCorrectRgb},
    {kPressSimulationBox, EnabledBy::kCorrectRgb}, {kCorrectCmykBox, EnabledBy::kAlways},
    {kPressProfileList, EnabledBy::kCorrectCmyk},  {kCompositeSpotBox, EnabledBy::kAlways},
};
constexpr EnablingStep kEnablingWithoutPressSimulation[] = {
    {kCorrectRgbBox, EnabledBy::kAlways},    {kRenderingStyleList, EnabledBy::kCorrectRgb},
    {kGammaList, EnabledBy::kCorrectRgb},    {kWhitePointList, EnabledBy::kCorrectRgb},
    {kCorrectCmykBox, EnabledBy::kAlways},   {kPressProfileList, EnabledBy::kCorrectCmyk},
    {kCompositeSpotBox, EnabledBy::kAlways},
};

struct ColorModelRow {
  int model;
  std::span<const FieldBinding> fields;  // shown and read in this order
  std::span<const EnablingStep> enabling;
  int removed_control;  // destroyed by ShowOptions; 0 for none
};

// Models 5 and 7 do not install the page; their rows serve a host that runs the procedure anyway.
constexpr ColorModelRow kModels[] = {
    {1, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {2, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {3, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {4, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {5, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {6, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {7, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {8, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {9, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
    {10, kFieldsWithPressSimulation, kEnablingWithPressSimulation, 0},
    {11, kFieldsWithoutPressSimulation, kEnablingWithoutPressSimulation, kPressSimulationBox},
};

const ColorModelRow& RowFor(int model) {
  assert(model >= 1 && model <= static_cast<int>(std::size(kModels)));
  return kModels[static_cast<std::size_t>(model - 1)];
}

void AddCustomProfiles(HWND page) {
  char prefix[kListTextBuffer];
  LoadString(ModuleInstance(), kCustomProfileText, prefix, kListTextBuffer);
  for (int number = 1; number <= kCustomProfiles; ++number) {
    const std::string entry = prefix + std::to_string(number);
    SendDlgItemMessage(page, kPressProfileList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
}

void FillLists(const PageContext& context) {
  for (const ListFill& list : kListFills) AddListItems(context.page, list.control, list.strings);
  AddCustomProfiles(context.page);
}

void RunEnablingRule(HWND page, const ColorModelRow& row, bool correct_rgb, bool correct_cmyk) {
  for (const EnablingStep& step : row.enabling) {
    const bool enable =
        step.by == EnabledBy::kAlways || (step.by == EnabledBy::kCorrectRgb ? correct_rgb : correct_cmyk);
    EnableControl(page, step.control, enable);
  }
}

// Enables or disables the controls that follow one correction box.
void EnableFollowers(HWND page, const ColorModelRow& row, EnabledBy by, bool enable) {
  for (const EnablingStep& step : row.enabling) {
    if (step.by == by) EnableControl(page, step.control, enable);
  }
}

void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  const ColorModelRow& row = RowFor(context.model);
  // A removed control stays removed; looking it up again finds nothing to destroy.
  if (row.removed_control != 0) DestroyWindow(GetDlgItem(context.page, row.removed_control));
  ShowFields(context.page, row.fields, record);
  RunEnablingRule(context.page, row, options::Word(record, Field::CorrectRGB) != 0,
                  options::Word(record, Field::CorrectCMYK) != 0);
}

void ReadOptions(const PageContext& context, options::JobOptions& record) {
  ReadFields(context.page, RowFor(context.model).fields, record);
}

bool ColorModelClicked(const PageContext& context) {
  RunEnablingRule(context.page, RowFor(context.model), IsChecked(context.page, kCorrectRgbBox),
                  IsChecked(context.page, kCorrectCmykBox));
  return true;
}

bool CorrectRgbClicked(const PageContext& context) {
  EnableFollowers(context.page, RowFor(context.model), EnabledBy::kCorrectRgb, IsChecked(context.page, kCorrectRgbBox));
  return true;
}

bool CorrectCmykClicked(const PageContext& context) {
  EnableFollowers(context.page, RowFor(context.model), EnabledBy::kCorrectCmyk,
                  IsChecked(context.page, kCorrectCmykBox));
  return true;
}

constexpr PageCommand kCommands[] = {
    {kGrayscaleButton, ColorModelClicked},
    {kColorButton, ColorModelClicked},
    {kCorrectRgbBox, CorrectRgbClicked},
    {kCorrectCmykBox, CorrectCmykClicked},
    {kContoneButton},
    {kScreenedButton},
    {kRenderingStyleList},
    {kGammaList},
    {kWhitePointList},
    {kCompositeSpotBox},
    {kPressProfileList},
    {kPressSimulationBox},
};

}  // namespace

const PageDefinition kColorPage{
    .fill_lists = FillLists,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = kDefaultsButton,
    .set_defaults = [](options::JobOptions& scratch, int) { options::SetColorDefaults(scratch); },
};

}  // namespace pages

BOOL COLORDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kColorPage, CopierModel(), page, message, wparam, lparam);
}
