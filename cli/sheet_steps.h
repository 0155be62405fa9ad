// The steps of `tarken sheet do`, run on one open sheet in order. Each step acts as a person at the
// sheet does, through the platform's user input:
//
//   click PAGE CONTROL          a push button, check box or radio button
//   select PAGE CONTROL ITEM    an entry of a combo box: its text, or #N for entry N
//   type PAGE CONTROL TEXT      replaces an edit's text keystroke by keystroke, within its limit
//   paste PAGE CONTROL TEXT     replaces an edit's text by pasting
//   focus PAGE CONTROL          moves the focus as tabbing does
//   dropdown PAGE CONTROL       opens a combo box's list
//   defaults PAGE               clicks the page's Defaults button
//   show [PAGE] [--json]        writes the sheet (sheet_view.h)
//   apply, ok, cancel           the sheet's buttons; nothing may follow ok or cancel
//
// PAGE is a page title in any case; CONTROL is a control id, or a caption exactly as the page
// shows it. Names are checked against the sheet before the first step runs, so a step that names
// no such page, control or item, or a control of the wrong kind, stops the run before anything has
// happened. A control that takes no input when its step comes (disabled or hidden) stops the run
// there. Either way UsageError names the step's target.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/sheet_driver.h"

namespace cli {

enum class StepAction { kClick, kSelect, kType, kPaste, kFocus, kDropDown, kDefaults, kShow, kApply, kOk, kCancel };

struct SheetStep {
  StepAction action = StepAction::kShow;
  std::string name;      // the step's word, for messages
  std::string page;      // empty for show without a page, and for apply, ok and cancel
  std::string control;   // the steps that name a control
  std::string argument;  // select: the item; type and paste: the text
  bool json = false;     // show
};

// Reads the words as steps; throws UsageError for an unknown step, one that lacks words, or a step
// after ok or cancel.
std::vector<SheetStep> ParseSheetSteps(const std::vector<std::string>& words);

// Throws UsageError for the first step that names what the sheet does not have.
void CheckSheetSteps(const tarken::host::SheetDriver& driver, const std::vector<SheetStep>& steps);

// Runs the steps in order, the shows writing to `out`. Throws UsageError when a step cannot act,
// StoreError when the store fails.
void RunSheetSteps(tarken::host::SheetDriver& driver, const std::vector<SheetStep>& steps, std::ostream& out);

}  // namespace cli
