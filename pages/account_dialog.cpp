// SPDX-License-Identifier: Apache-2.0
// The Account dialog: the account number alone, on a page that no page set installs; the host may
// open it by its export name. Unlike the Info page it never marks the sheet changed, and its
// Defaults id (which its template lacks) empties the number without marking either.
#include "pages/field_controls.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "plugin/copier_model.h"

namespace pages {
namespace {

constexpr int kDefaultsId = 1065;

constexpr FieldBinding kAccountEdit[] = {{options::Field::AccountNumber, BindingKind::kText, 1048}};

void LimitAccountEdit(const PageContext& context) { LimitTextFields(context.page, kAccountEdit); }

void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  ShowFields(context.page, kAccountEdit, record);
}

void ReadOptions(const PageContext& context, options::JobOptions& record) {
  ReadFields(context.page, kAccountEdit, record);
}

bool ShowDefaultsUnmarked(const PageContext& context) {
  options::JobOptions scratch;
  options::SetInfoDefaults(scratch);
  ShowOptions(context, scratch);
  return false;
}

// Its Defaults marks nothing, so it is a command whose rule answers false rather than the
// protocol's Defaults button, which always marks.
constexpr PageCommand kCommands[] = {{kDefaultsId, ShowDefaultsUnmarked}};

}  // namespace

const PageDefinition kAccountDialog{
    .fill_lists = LimitAccountEdit,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = 0,
    .set_defaults = nullptr,
};

}  // namespace pages

BOOL ACCOUNTDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kAccountDialog, CopierModel(), page, message, wparam, lparam);
}
