// SPDX-License-Identifier: Apache-2.0
// The Quality page: the five output-quality switches of a job, which model 10 shows on its Extras page
// under the same control ids. The procedure is exported, but no model's page set installs it.
#include "pages/field_controls.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "pages/quality_switches.h"
#include "plugin/copier_model.h"

namespace pages {
namespace {

using options::Field;

constexpr int kDefaultsButton = 1066;

constexpr FieldBinding kImageEnhancementField[] = {
    {Field::ImageEnhancement, BindingKind::kCheckBox, quality::kImageEnhancementBox},
};

void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  ShowFields(context.page, quality::kSwitchFields, record);
  ShowFields(context.page, kImageEnhancementField, record);
}

void ReadOptions(const PageContext& context, options::JobOptions& record) {
  ReadFields(context.page, quality::kSwitchFields, record);
  ReadFields(context.page, kImageEnhancementField, record);
}

constexpr PageCommand kCommands[] = {
    {quality::kEdgeSmoothingBox}, {quality::kBlackOverprintBox},   {quality::kAlternateBlackBox},
    {quality::kAutoTrappingBox},  {quality::kImageEnhancementBox},
};

}  // namespace

// The Extra block's defaults, as on the Extras page. Models whose defaults give image enhancement
// no value show it unchecked: the scratch record starts all zero.
const PageDefinition kQualityPage{
    .fill_lists = nullptr,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = kDefaultsButton,
    .set_defaults = options::SetExtraDefaults,
};

}  // namespace pages

BOOL QUALITYDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kQualityPage, CopierModel(), page, message, wparam, lparam);
}
