// SPDX-License-Identifier: Apache-2.0
// The Tray page: the medium in the bypass tray, output bin, collation, face-up output, page order,
// stapling, duplex, rotation and 2-up imposition, that is the Tray block of the option record.
//
// Unlike the other pages it loads the record at every message, and it keeps three values for the
// whole library for its staple rule: while a staple position is chosen the job is collated and
// delivered face down, and the boxes are locked; choosing "None" again restores the Collate and
// Face Up states from before stapling.
//
//   stapling off --a position chosen--> on: save Face Up and Collate, check Collate, uncheck
//                                           Face Up, disable both
//   on --another position--> on: only the picture changes
//   on --"None"--> off: restore both from the saved states and enable them
//   off: clicks on Face Up and Collate update the saved states
#include <span>

#include "pages/field_controls.h"
#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "pages/tray_tables.h"
#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/copier_model.h"

namespace pages {
namespace {

using options::Field;

// Shared by every Tray page that the library serves; set afresh by each one's WM_INITDIALOG.
UINT SavedFaceUp = 0;
UINT SavedCollate = 0;
int16_t LastStapleSelection = 0;

UINT CheckState(HWND page, int control) { return IsDlgButtonChecked(page, control); }

// The list's selection, -1 for none (and 0 from a list that the template lacks).
int16_t ListSelection(HWND page, int control) {
  return static_cast<int16_t>(SendDlgItemMessage(page, control, CB_GETCURSEL, 0, 0));
}

void SetCollateAndFaceUpEnabled(HWND page, bool enabled) {
  EnableWindow(GetDlgItem(page, tray::kCollateBox), enabled ? TRUE : FALSE);
  EnableWindow(GetDlgItem(page, tray::kFaceUpBox), enabled ? TRUE : FALSE);
}

// Shows the picture of the staple position and hides the other four.
void ShowStaplePicture(HWND page, int index) {
  const std::span<const int> pictures = tray::StaplePictures();
  const bool listed = index >= 0 && index < static_cast<int>(pictures.size());
  const int shown = pictures[listed ? static_cast<std::size_t>(index) : 0];
  for (const int picture : pictures) {
    if (picture != shown) ShowWindow(GetDlgItem(page, picture), SW_HIDE);
  }
  ShowWindow(GetDlgItem(page, shown), SW_SHOW);
}

// Fills the model's lists and removes the control it does not use, before anything is shown.
void FillLists(const PageContext& context) {
  const tray::TrayModel& row = tray::TrayModelFor(context.model);
  for (const tray::ListFill& list : row.lists) AddListItems(context.page, list.control, list.strings);
  if (row.removed_control != 0) DestroyWindow(GetDlgItem(context.page, row.removed_control));
}

// Media buttons are checked one by one, without the radio group's logic, so every row whose code
// matches is checked.
void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  const uint16_t bypass = options::Word(record, Field::Bypass);
  for (const tray::MediaButton& button : tray::MediaButtons()) {
    CheckDlgButton(context.page, button.control, bypass == button.code ? 1 : 0);
  }
  const tray::TrayModel& row = tray::TrayModelFor(context.model);
  ShowFields(context.page, row.fields, record);
  if (row.staple_rule) {
    // Collate and Face Up keep the check states they were shown with.
    const auto position = options::Signed(record, Field::StaplePosition);
    SetCollateAndFaceUpEnabled(context.page, position == 0);
    ShowStaplePicture(context.page, position);
  }
}

// Controls are read whether enabled or not; a stored medium that no checked button names is kept.
void ReadOptions(const PageContext& context, options::JobOptions& record) {
  for (const tray::MediaButton& button : tray::MediaButtons()) {
    if (!IsChecked(context.page, button.control)) continue;
    options::SetWord(record, Field::Bypass, button.code);
    break;
  }
  ReadFields(context.page, tray::TrayModelFor(context.model).fields, record);
}

// The staple rule's starting point: the states just shown.
void RememberShownStates(const PageContext& context) {
  SavedFaceUp = CheckState(context.page, tray::kFaceUpBox);
  SavedCollate = CheckState(context.page, tray::kCollateBox);
  LastStapleSelection = ListSelection(context.page, tray::kStapleList);
}

void ApplyCouplings(const PageContext& context, int source) {
  for (const tray::Coupling& coupling : tray::TrayModelFor(context.model).couplings) {
    if (coupling.source != source || CheckState(context.page, source) != coupling.when) continue;
    CheckDlgButton(context.page, coupling.target, coupling.set_to);
  }
}

// A medium the user picks replaces every other one. The radio group alone does not do it: a
// hidden button outside the visible buttons' group (1050 on template 124) may hold a
// stored medium, and as an earlier row it would win over the user's choice at Apply. Shared ids
// are left to their own controls' meaning.
template <int kMediaButton>
bool MediumChosen(const PageContext& context) {
  if (!IsChecked(context.page, kMediaButton)) return true;
  for (const tray::MediaButton& button : tray::MediaButtons()) {
    if (!button.shared && button.control != kMediaButton) CheckDlgButton(context.page, button.control, 0);
  }
  return true;
}

template <int kSource>
bool Coupled(const PageContext& context) {
  ApplyCouplings(context, kSource);
  return true;
}

bool FaceUpClicked(const PageContext& context) {
  SavedFaceUp = CheckState(context.page, tray::kFaceUpBox);
  return true;
}

bool CollateClicked(const PageContext& context) {
  ApplyCouplings(context, tray::kCollateBox);
  if (tray::TrayModelFor(context.model).staple_rule) {
    SavedCollate = CheckState(context.page, tray::kCollateBox);
  }
  return true;
}

void StapleRule(HWND page) {
  const int16_t selection = ListSelection(page, tray::kStapleList);
  ShowStaplePicture(page, selection);
  if (selection != 0) {
    if (LastStapleSelection == 0) {
      SavedFaceUp = CheckState(page, tray::kFaceUpBox);
      SavedCollate = CheckState(page, tray::kCollateBox);
    }
    CheckDlgButton(page, tray::kCollateBox, 1);
    CheckDlgButton(page, tray::kFaceUpBox, 0);
    SetCollateAndFaceUpEnabled(page, false);
  } else {
    CheckDlgButton(page, tray::kCollateBox, SavedCollate);
    CheckDlgButton(page, tray::kFaceUpBox, SavedFaceUp);
    SetCollateAndFaceUpEnabled(page, true);
  }
  LastStapleSelection = selection;
}

bool StapleListCommand(const PageContext& context) {
  if (tray::TrayModelFor(context.model).staple_rule) StapleRule(context.page);
  return true;
}

constexpr PageCommand kCommands[] = {
    // The media buttons of every tray template; 1023 is also "No Duplex".
    {1013, MediumChosen<1013>},
    {1014, MediumChosen<1014>},
    {1015, MediumChosen<1015>},
    {1016, MediumChosen<1016>},
    {1017, MediumChosen<1017>},
    {tray::kNoDuplexButton},
    {1025, MediumChosen<1025>},
    {1032, MediumChosen<1032>},
    {1040, MediumChosen<1040>},
    {1046, MediumChosen<1046>},
    {1050, MediumChosen<1050>},
    {1051, MediumChosen<1051>},
    {1091, MediumChosen<1091>},
    {1093, MediumChosen<1093>},
    {1094, MediumChosen<1094>},
    {tray::kPageOrderBox},
    {tray::kShortEdgeButton},
    {tray::kLongEdgeButton},
    {tray::kOutputList},
    {tray::kDuplexList},
    {tray::kRotateBox},
    {tray::kImpositionBox},
    {tray::kSorterBox, Coupled<tray::kSorterBox>},
    {tray::kStapleBox, Coupled<tray::kStapleBox>},
    {tray::kProductionModeBox, Coupled<tray::kProductionModeBox>},
    {tray::kFaceUpBox, FaceUpClicked},
    {tray::kCollateBox, CollateClicked},
    {tray::kStapleList, StapleListCommand},
};

}  // namespace

const PageDefinition kTrayPage{
    .fill_lists = FillLists,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = tray::kDefaultsButton,
    .set_defaults = options::SetTrayDefaults,
    .loads_record_every_message = true,
    .initialised = RememberShownStates,
};

}  // namespace pages

BOOL TRAYDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kTrayPage, CopierModel(), page, message, wparam, lparam);
}
