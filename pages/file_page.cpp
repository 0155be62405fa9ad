// SPDX-License-Identifier: Apache-2.0
// The File page (the Spool Options page on models other than 10): what the print server does with
// the job. It edits Spool, RasterHandling and ImageFileHandling.
#include <optional>
#include <span>

#include "pages/page_definitions.h"
#include "pages/page_exports.h"
#include "pages/page_protocol.h"
#include "platform/control_messages.h"
#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/copier_model.h"

namespace pages {
namespace {

using options::Field;

constexpr int kPrintButton = 1003;
constexpr int kHoldButton = 1004;
constexpr int kPreflightButton = 1005;
constexpr int kImageFileList = 1095;
constexpr int kDefaultsButton = 1088;

constexpr UINT kImageFileListTexts[] = {44, 45, 46};  // "Save Image File", "Delete Image File", "Delete Job"

// A radio button of the page and the Spool values it stands for: `stores` is what the button
// stores when it is the checked one, and it is checked for `stores` and for `also_shows`. An
// unused slot is empty, never a number, so that no stored value (-1 among them) can match it.
struct SpoolButton {
  int control;
  int stores;
  std::optional<int> also_shows;
};

struct SpoolValues {
  int spool;
  int raster_handling;
};

// Model 10: "Process and Print" qualified by the image-file list, "Process and Hold", "Preflight
// and Hold". The list's choice decides what "Process and Print" stores.
constexpr SpoolButton kFileButtons[] = {
    {kPrintButton, 0, 1}, {kHoldButton, 4, std::nullopt}, {kPreflightButton, 3, std::nullopt}};
constexpr SpoolValues kPrintByImageFileChoice[] = {{1, 0}, {1, 1}, {0, 2}};
constexpr SpoolValues kHeldJob[] = {{4, 0}, {3, 0}};  // by kHoldButton, else kPreflightButton

// Other models: "Print and Delete", "Print and Save", "Send and Hold".
constexpr SpoolButton kSpoolOptionButtons[] = {
    {kPrintButton, 0, std::nullopt}, {kHoldButton, 1, std::nullopt}, {kPreflightButton, 2, std::nullopt}};

constexpr bool IsFilePageModel(int model) { return model == 10; }

std::span<const SpoolButton> ButtonsFor(int model) {
  if (IsFilePageModel(model)) return kFileButtons;
  return kSpoolOptionButtons;
}

bool Shows(const SpoolButton& button, int spool) { return button.stores == spool || button.also_shows == spool; }

bool IsChecked(HWND page, int control) { return IsDlgButtonChecked(page, control) == 1; }

void EnableImageFileList(HWND page, bool enable) {
  EnableWindow(GetDlgItem(page, kImageFileList), enable ? TRUE : FALSE);
}

void FillLists(const PageContext& context) {
  if (IsFilePageModel(context.model)) AddListItems(context.page, kImageFileList, kImageFileListTexts);
}

void ShowOptions(const PageContext& context, const options::JobOptions& record) {
  const int spool = options::Signed(record, Field::Spool);
  for (const SpoolButton& button : ButtonsFor(context.model)) {
    CheckDlgButton(context.page, button.control, Shows(button, spool) ? 1 : 0);
  }
  if (!IsFilePageModel(context.model)) return;
  const int choice = options::Signed(record, Field::ImageFileHandling);
  const bool listed = choice >= 0 && choice < static_cast<int>(std::size(kImageFileListTexts));
  SendDlgItemMessage(context.page, kImageFileList, CB_SETCURSEL, listed ? static_cast<WPARAM>(choice) : 0xFFFF, 0);
  EnableImageFileList(context.page, Shows(kFileButtons[0], spool));
}

void ReadOptions(const PageContext& context, options::JobOptions& record) {
  if (!IsFilePageModel(context.model)) {
    // The first checked button decides; with none, the last one's value.
    const std::span<const SpoolButton> buttons = ButtonsFor(context.model);
    int spool = buttons.back().stores;
    for (const SpoolButton& button : buttons.first(buttons.size() - 1)) {
      if (IsChecked(context.page, button.control)) {
        spool = button.stores;
        break;
      }
    }
    options::SetWord(record, Field::Spool, static_cast<uint16_t>(spool));
    return;
  }
  const auto choice = static_cast<int>(SendDlgItemMessage(context.page, kImageFileList, CB_GETCURSEL, 0, 0));
  options::SetWord(record, Field::ImageFileHandling, static_cast<uint16_t>(choice));
  std::optional<SpoolValues> values;
  if (IsChecked(context.page, kPrintButton)) {
    if (choice >= 0 && choice < static_cast<int>(std::size(kPrintByImageFileChoice))) {
      values = kPrintByImageFileChoice[choice];
    }
  } else {
    values = kHeldJob[IsChecked(context.page, kHoldButton) ? 0 : 1];
  }
  if (!values) return;
  options::SetWord(record, Field::Spool, static_cast<uint16_t>(values->spool));
  options::SetWord(record, Field::RasterHandling, static_cast<uint16_t>(values->raster_handling));
}

bool EnableList(const PageContext& context) {
  EnableImageFileList(context.page, true);
  return true;
}

bool DisableList(const PageContext& context) {
  EnableImageFileList(context.page, false);
  return true;
}

constexpr PageCommand kCommands[] = {
    {kPrintButton, EnableList}, {kHoldButton, DisableList}, {kPreflightButton, DisableList}, {kImageFileList}};

}  // namespace

const PageDefinition kFilePage{
    .fill_lists = FillLists,
    .show_options = ShowOptions,
    .read_options = ReadOptions,
    .commands = kCommands,
    .defaults_button = kDefaultsButton,
    .set_defaults = [](options::JobOptions& scratch, int) { options::SetFileDefaults(scratch); },
};

}  // namespace pages

BOOL SPOOLDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return pages::RunPageProtocol(pages::kFilePage, CopierModel(), page, message, wparam, lparam);
}
