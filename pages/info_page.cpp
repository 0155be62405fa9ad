// SPDX-License-Identifier: Apache-2.0
// The Info page: the document information that the job ticket carries, the owner, a job password, a
// comment and an account number. An edit marks the sheet changed only when the texts differ from
// the stored record, so that filling the edits at WM_INITDIALOG (setting an edit's text notifies)
// and typing a text back to what is stored leave the sheet as it was.
#include "pages/field_controls.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "plugin/copier_model.h"
#include "plugin/option_storage.h"

namespace pages {
namespace {

using options::Field;

constexpr int kDefaultsButton = 1065;

// In the order the page shows, reads and compares them.
constexpr FieldBinding kEdits[] = {{Field::DocOwner, BindingKind::kText, 1024},
                                   {Field::Password, BindingKind::kText, 1026},
                                   {Field::DocComment, BindingKind::kText, 1025},
                                   {Field::AccountNumber, BindingKind::kText, 1076}};

// Raised while WM_INITDIALOG fills the edits, whose notifications then mark nothing. One flag for the
// whole library: page procedures run one message at a time.
bool filling = false;

// The page has no lists: before the record is shown, the edits get their limits and the filling
// state is raised.
void PrepareEdits(const PageContext& context) {
  LimitTextFields(context.page, kEdits);
  filling = true;
}

void EndFilling(const PageContext&) { filling = false; }

void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  ShowFields(context.page, kEdits, record);
}

void ReadOptions(const PageContext& context, options::JobOptions& record) { ReadFields(context.page, kEdits, record); }

// Any notification of an edit: whether its texts now differ from what the host holds.
bool DiffersFromStored(const PageContext& context) {
  if (context.session == nullptr) return false;
  options::JobOptions stored;
  LoadJobOptions(*context.session, stored);
  if (filling) return false;
  return TextFieldsDiffer(context.page, kEdits, stored);
}

constexpr PageCommand kCommands[] = {
    {1024, DiffersFromStored}, {1025, DiffersFromStored}, {1026, DiffersFromStored}, {1076, DiffersFromStored}};

}  // namespace

const PageDefinition kInfoPage{
    .fill_lists = PrepareEdits,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = kDefaultsButton,
    .set_defaults = [](options::JobOptions& scratch, int) { options::SetInfoDefaults(scratch); },
    .initialised = EndFilling,
};

}  // namespace pages

BOOL USERINFODLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kInfoPage, CopierModel(), page, message, wparam, lparam);
}
