// SPDX-License-Identifier: Apache-2.0
#include "pages/page_protocol.h"

#include <optional>

#include "platform/control_messages.h"
#include "platform/dialog_items.h"
#include "platform/property_sheet_page.h"
#include "platform/string_resources.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/library_start.h"
#include "plugin/option_storage.h"

namespace pages {
namespace {

// List texts are loaded into buffers of 256 bytes, 255 characters and the terminating zero.
constexpr int kListTextBuffer = 256;

// The session handle that the page keeps in its user window long.
WORD SessionLink(HWND page) { return static_cast<WORD>(GetWindowLong(page, DWL_USER) & 0xFFFF); }

// The first row with the control's id wins. An unlisted control gives null, and Command then
// leaves the sheet unmarked.
const PageCommand* FindCommand(const PageDefinition& definition, int control) {
  for (const PageCommand& command : definition.commands) {
    if (command.control == control) return &command;
  }
  return nullptr;
}

BOOL Initialise(const PageDefinition& definition, int model, HWND page, LPARAM lparam) {
  const auto* record = reinterpret_cast<const PROPSHEETPAGE*>(lparam);
  // OEMGETPROPERTYPAGES put the session handle into lParam, and only the low 16 bits are taken.
  // Without a page record the handle is 0.
  const WORD handle = record == nullptr ? 0 : static_cast<WORD>(record->lParam & 0xFFFF);
  // The link must be stored here, since each later message finds its session through SessionLink
  // alone.
  SetWindowLong(page, DWL_USER, handle);
  ResolvedSession session(handle);
  const PageContext context{page, session.get(), model};
  options::JobOptions options_record;
  if (session) LoadJobOptions(*session.get(), options_record);
  // Lists are filled even without a session, and before show_options, because a combo box can only
  // select an entry it already holds.
  if (definition.fill_lists != nullptr) definition.fill_lists(context);
  if (session) definition.show_options(context, options_record);
  // The Tray page reads back the check states just shown in this step, so it has to follow
  // show_options.
  if (definition.initialised != nullptr) definition.initialised(context);
  return TRUE;
}

// `loaded` is the record the message started with, for a page that loads it at every message.
void Notify(const PageDefinition& definition, const PageContext& context,
            const std::optional<options::JobOptions>& loaded, LPARAM lparam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  // Without a session nothing is applied or reverted, yet RunPageProtocol still answers TRUE.
  if (header == nullptr || context.session == nullptr) return;
  const OemSession& session = *context.session;
  switch (static_cast<WORD>(header->code)) {
    case PSN_RESET:
      session.Callbacks.DRVDoCommand(session.HostContext, kCommandRevert, 0, 0, 0, 0);
      break;
    case PSN_APPLY: {
      options::JobOptions record;
      if (loaded) {
        record = *loaded;
      } else {
        LoadJobOptions(session, record);
      }
      // The page overwrites its own fields in a record that already holds the host's values, so
      // the options of the other pages survive the store that follows.
      definition.read_options(context, record);
      StoreJobOptions(session, record);
      session.Callbacks.DRVDoCommand(session.HostContext, kCommandCommit, 0, 0, 0, 1);
      break;
    }
    default:
      break;
  }
}

void Command(const PageDefinition& definition, const PageContext& context, int control) {
  // Zero stands for a page without a Defaults button, so a control id of 0 must not match it.
  if (control != 0 && control == definition.defaults_button) {
    // The defaults reach only the controls; the host's record changes when PSN_APPLY reads them
    // back.
    options::JobOptions scratch;
    definition.set_defaults(scratch, context.model);
    definition.show_options(context, scratch);
    MarkChanged(context.page);
    return;
  }
  const PageCommand* command = FindCommand(definition, control);
  if (command == nullptr) return;
  // A control without a rule marks the sheet at once. A rule that answers false, as on the Info
  // page for texts equal to the stored ones, leaves it unmarked.
  if (command->rule == nullptr || command->rule(context)) MarkChanged(context.page);
}

}  // namespace

BOOL RunPageProtocol(const PageDefinition& definition, int model, HWND page, UINT message, WPARAM wparam,
                     LPARAM lparam) {
  // Handled ahead of the session lookup, because the window long holds no link until Initialise
  // sets it.
  if (message == WM_INITDIALOG) return Initialise(definition, model, page, lparam);

  ResolvedSession session(SessionLink(page));
  const PageContext context{page, session.get(), model};
  std::optional<options::JobOptions> loaded;
  if (definition.loads_record_every_message && session) {
    LoadJobOptions(*session.get(), loaded.emplace());
  }
  switch (message) {
    case WM_NOTIFY:
      Notify(definition, context, loaded, lparam);
      return TRUE;
    case WM_COMMAND:
      Command(definition, context, wparam);
      return TRUE;
    case WM_HELP:
      return TRUE;
    default:
      return FALSE;
  }
}

void MarkChanged(HWND page) { SendMessage(GetParent(page), PSM_CHANGED, 0, 0); }

void AddListItems(HWND page, int combo, std::span<const UINT> strings) {
  for (const UINT id : strings) {
    char text[kListTextBuffer];
    LoadString(ModuleInstance(), id, text, kListTextBuffer);
    SendDlgItemMessage(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

}  // namespace pages
