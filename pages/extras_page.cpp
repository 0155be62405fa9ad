// SPDX-License-Identifier: Apache-2.0
// The Extras page: separations, saving the job as a TIFF file and at which resolution, progressives,
// the control strip, automatic grayscale detection and the output-quality switches, that is the
// Extra block of the option record less the File page's fields.
//
// Model 10's template adds image inversion, mirroring and image enhancement, and holds a
// "Single-Page Separations" box with no field behind it, which the page hides. The other models'
// template has the original type, printing style, document mode and sharpness controls instead, and
// each model removes some of them. The page shows every field whatever the template; a control that
// the template lacks is passed over.
#include <cassert>
#include <span>

#include "pages/field_controls.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "pages/quality_switches.h"
#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/copier_model.h"

namespace pages {
namespace {

using options::Field;
using quality::kAlternateBlackBox;
using quality::kAutoTrappingBox;
using quality::kBlackOverprintBox;
using quality::kEdgeSmoothingBox;
using quality::kImageEnhancementBox;

constexpr int kFavorTextButton = 1008;
constexpr int kTextGraphicsButton = 1009;
constexpr int kSeparationsList = 1032;
constexpr int kFavorImageButton = 1041;
constexpr int kPhotographicButton = 1042;
constexpr int kProgressivesBox = 1044;
constexpr int kAutoGrayscaleBox = 1045;
constexpr int kSaveAsTiffBox = 1047;
constexpr int kMasterPagesEdit = 1048;  // on no template
constexpr int kDocumentModeBox = 1049;
constexpr int kBestQualityButton = 1059;  // 1059 to 1061: on no template
constexpr int kFastQualityButton = 1060;
constexpr int kNormalQualityButton = 1061;
constexpr int kControlStripBox = 1063;
constexpr int kDefaultsButton = 1066;
constexpr int kSharpnessList = 1068;
constexpr int kPrintingStyleGroup = 1069;
constexpr int kQualityGroup = 1070;
constexpr int kSharpnessLabel = 1071;
constexpr int kVariableDataBox = 1084;
constexpr int kSeparationsLabel = 1090;
constexpr int kOriginalTypeGroup = 1091;
constexpr int kDpiList = 1093;
constexpr int kInvertImageBox = 1105;
constexpr int kMirrorImageBox = 1106;
constexpr int kSinglePageSeparationsBox = 1107;

// List texts, in list order.
constexpr UINT kSeparationsTexts[] = {15, 53, 16, 27, 17, 18, 19, 20};  // "Automatic" to "Canvas Style"
constexpr UINT kDpiTexts600[] = {39, 40, 41};                           // "600", "300", "72"
constexpr UINT kDpiTexts400[] = {42, 43, 41};                           // "400", "200", "72"
constexpr UINT kSharpnessTexts[] = {21, 22, 23, 24, 25};                // "Softest" to "Sharpest"

// Model 10's own controls.
constexpr FieldBinding kImageFields[] = {
    {Field::InvertImage, BindingKind::kCheckBox, kInvertImageBox},
    {Field::MirrorImage, BindingKind::kCheckBox, kMirrorImageBox},
    {Field::ImageEnhancement, BindingKind::kCheckBox, kImageEnhancementBox},
};

constexpr ValueButton kOriginalTypeButtons[] = {{kPhotographicButton, 0}, {kTextGraphicsButton, 1}};
constexpr ValueButton kQualityModeButtons[] = {
    {kFastQualityButton, 0}, {kNormalQualityButton, 1}, {kBestQualityButton, 2}};
constexpr ValueButton kPrintingStyleButtons[] = {{kFavorImageButton, 1}, {kFavorTextButton, 0}};

// The other models' style controls, shown before the prepress fields. With no button checked the
// original type keeps its value, the quality mode reads as 2 and the printing style as 0.
constexpr FieldBinding kStyleButtons[] = {
    {.field = Field::OriginalType, .kind = BindingKind::kRadioButtons, .buttons = kOriginalTypeButtons},
    {.field = Field::QualityMode,
     .kind = BindingKind::kRadioButtons,
     .buttons = kQualityModeButtons,
     .none_checked = 2},
    {.field = Field::PrintingStyle,
     .kind = BindingKind::kRadioButtons,
     .buttons = kPrintingStyleButtons,
     .none_checked = 0},
};

// Every model's. The DPI list is read whether "Save As TIFF" enables it or not.
constexpr FieldBinding kPrepressFields[] = {
    {Field::Seps, BindingKind::kList, kSeparationsList},
    {Field::Progressives, BindingKind::kCheckBox, kProgressivesBox},
    {Field::AutoBlackDetect, BindingKind::kCheckBox, kAutoGrayscaleBox},
    {Field::ControlStrip, BindingKind::kCheckBox, kControlStripBox},
    {Field::SaveAsTIFF, BindingKind::kCheckBox, kSaveAsTiffBox},
    {Field::SaveAsDPI, BindingKind::kList, kDpiList},
};

// The other models' remaining style controls; the list's first entry is sharpness 1.
constexpr FieldBinding kStyleFields[] = {
    {Field::DocumentMode, BindingKind::kCheckBox, kDocumentModeBox},
    {.field = Field::Sharpness, .kind = BindingKind::kList, .control = kSharpnessList, .list_base = 1},
    {Field::VariableData, BindingKind::kCheckBox, kVariableDataBox},
    {Field::MasterPages, BindingKind::kText, kMasterPagesEdit},
};

constexpr int kRemovedWithQuality[] = {kAutoTrappingBox, kBestQualityButton, kNormalQualityButton, kFastQualityButton,
                                       kQualityGroup};
constexpr int kRemovedStyle[] = {kFavorImageButton,  kFavorTextButton,    kPrintingStyleGroup,
                                 kDocumentModeBox,   kSharpnessList,      kSharpnessLabel,
                                 kOriginalTypeGroup, kPhotographicButton, kTextGraphicsButton};
constexpr int kRemovedWithSharpness[] = {kAutoTrappingBox, kBestQualityButton, kNormalQualityButton, kFastQualityButton,
                                         kQualityGroup,    kSharpnessList,     kSharpnessLabel};
constexpr int kRemovedWithSeparations[] = {kAutoTrappingBox,   kSeparationsLabel,   kSeparationsList,
                                           kFavorImageButton,  kFavorTextButton,    kPrintingStyleGroup,
                                           kDocumentModeBox,   kSharpnessList,      kSharpnessLabel,
                                           kOriginalTypeGroup, kPhotographicButton, kTextGraphicsButton};

struct ExtrasModel {
  int model;
  std::span<const UINT> dpi_texts;
  bool fills_sharpness;
  std::span<const int> removed_controls;  // destroyed once the lists are filled
  // Template 126: shows and reads the image fields and hides "Single-Page Separations". The other
  // templates read the style controls back instead.
  bool image_controls;
};

// Models 5 and 7 do not install the page; their rows serve a host that runs the procedure anyway.
constexpr ExtrasModel kModels[] = {
    {1, kDpiTexts400, true, kRemovedWithQuality, false},
    {2, kDpiTexts400, false, kRemovedStyle, false},
    {3, kDpiTexts400, false, kRemovedWithSharpness, false},
    {4, kDpiTexts400, false, kRemovedWithSharpness, false},
    {5, kDpiTexts400, false, {}, false},
    {6, kDpiTexts400, true, kRemovedWithQuality, false},
    {7, kDpiTexts400, false, {}, false},
    {8, kDpiTexts400, true, kRemovedWithQuality, false},
    {9, kDpiTexts600, false, kRemovedStyle, false},
    {10, kDpiTexts600, false, {}, true},
    {11, kDpiTexts600, false, kRemovedWithSeparations, false},
};

const ExtrasModel& RowFor(int model) {
  assert(model >= 1 && model <= static_cast<int>(std::size(kModels)));
  return kModels[static_cast<std::size_t>(model - 1)];
}

void FillLists(const PageContext& context) {
  const ExtrasModel& row = RowFor(context.model);
  AddListItems(context.page, kSeparationsList, kSeparationsTexts);
  AddListItems(context.page, kDpiList, row.dpi_texts);
  if (row.fills_sharpness) AddListItems(context.page, kSharpnessList, kSharpnessTexts);
  for (const int control : row.removed_controls) DestroyWindow(GetDlgItem(context.page, control));
}

void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  const ExtrasModel& row = RowFor(context.model);
  if (row.image_controls) {
    ShowWindow(GetDlgItem(context.page, kSinglePageSeparationsBox), SW_HIDE);
    ShowFields(context.page, kImageFields, record);
  }
  ShowFields(context.page, kStyleButtons, record);
  ShowFields(context.page, kPrepressFields, record);
  EnableControl(context.page, kDpiList, options::Word(record, Field::SaveAsTIFF) != 0);
  ShowFields(context.page, kStyleFields, record);
  ShowFields(context.page, quality::kSwitchFields, record);
}

// A field whose control the model's template lacks or the page removed keeps its stored value, so
// that an Apply changes no field that the page does not show (the quality buttons and the Master
// Pages edit are on no template; most models remove some of the others).
void ReadOptions(const PageContext& context, options::JobOptions& record) {
  constexpr AbsentControls kKeep = AbsentControls::kKeepTheirFields;
  const ExtrasModel& row = RowFor(context.model);
  if (row.image_controls) ReadFields(context.page, kImageFields, record, kKeep);
  ReadFields(context.page, kPrepressFields, record, kKeep);
  ReadFields(context.page, quality::kSwitchFields, record, kKeep);
  if (row.image_controls) return;
  ReadFields(context.page, kStyleButtons, record, kKeep);
  ReadFields(context.page, kStyleFields, record, kKeep);
}

bool SaveAsTiffClicked(const PageContext& context) {
  EnableControl(context.page, kDpiList, IsChecked(context.page, kSaveAsTiffBox));
  return true;
}

constexpr PageCommand kCommands[] = {
    {kSaveAsTiffBox, SaveAsTiffClicked},
    {kFavorTextButton},
    {kTextGraphicsButton},
    {kSeparationsList},
    {kFavorImageButton},
    {kPhotographicButton},
    {kProgressivesBox},
    {kAutoGrayscaleBox},
    {kDocumentModeBox},
    {kControlStripBox},
    {kSharpnessList},
    {kVariableDataBox},
    {kEdgeSmoothingBox},
    {kBlackOverprintBox},
    {kAlternateBlackBox},
    {kAutoTrappingBox},
    {kDpiList},
    {kImageEnhancementBox},
    {kInvertImageBox},
    {kMirrorImageBox},
    {kSinglePageSeparationsBox},
};

}  // namespace

const PageDefinition kExtrasPage{
    .fill_lists = FillLists,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = kDefaultsButton,
    .set_defaults = options::SetExtraDefaults,
};

}  // namespace pages

BOOL EXTRADLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kExtrasPage, CopierModel(), page, message, wparam, lparam);
}
