// SPDX-License-Identifier: Apache-2.0
// The message handling that every page of the plug-in shares. A page plugs in its own pieces
// (FillLists, ShowOptions, ReadOptions, its command table and its Defaults) and hands every message
// to RunPageProtocol:
//   WM_INITDIALOG  keep the session link, load the record, FillLists, ShowOptions, the page's own
//                  last step; TRUE
//   PSN_APPLY      load the record afresh, ReadOptions, store all 70 slots, commit (1002); TRUE
//   PSN_RESET      revert (1001); TRUE
//   WM_COMMAND     a listed control: its rule, then MarkChanged; the Defaults button: the block's
//                  defaults on a scratch record, ShowOptions, MarkChanged; TRUE
//   WM_HELP        TRUE
//   anything else  FALSE
// A page keeps only the session link between messages; the options live in the host's settings.
#pragma once

#include <span>

#include "options/job_options.h"
#include "platform/types.h"
#include "plugin/oem_session.h"

namespace pages {

// What a page's pieces get for one message.
struct PageContext {
  HWND page;
  OemSession* session;  // null when the page's session link names no session
  int model;
};

// A control of the page's option list. A WM_COMMAND from it runs its rule (when it has one); the
// sheet is then marked changed unless the rule answers false.
struct PageCommand {
  int control;
  bool (*rule)(const PageContext& context) = nullptr;
};

struct PageDefinition {
  void (*fill_lists)(const PageContext& context);  // null for a page without lists
  void (*show_options)(const PageContext& context, const options::JobOptions& record);
  void (*read_options)(const PageContext& context, options::JobOptions& record);
  std::span<const PageCommand> commands;
  int defaults_button;  // 0 for none
  void (*set_defaults)(options::JobOptions& scratch, int model);
  // The page loads the record from the host at every message, not only when it needs it.
  bool loads_record_every_message = false;
  // Runs last at WM_INITDIALOG, once the controls show the record; null for none.
  void (*initialised)(const PageContext& context) = nullptr;
};

// Handles one message of a page of copier model `model` as the protocol says; returns the dialog
// procedure's result. The exports pass the model of the build.
BOOL RunPageProtocol(const PageDefinition& definition, int model, HWND page, UINT message, WPARAM wparam,
                     LPARAM lparam);

// Tells the property sheet that an option changed (PSM_CHANGED to the page's parent).
void MarkChanged(HWND page);

// Adds the texts of the string resources to the combo box, in order, unsorted.
void AddListItems(HWND page, int combo, std::span<const UINT> strings);

}  // namespace pages
