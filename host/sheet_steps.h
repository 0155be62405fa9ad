// SPDX-License-Identifier: Apache-2.0
// The steps of a scripted property sheet (`tarken sheet do`, `tarken-properties --screenshot`),
// run on one open sheet in order. Each step acts as a person at the sheet does:
//
//   click PAGE CONTROL          a push button, check box or radio button
//   select PAGE CONTROL ITEM    an entry of a combo box: its text, or #N for entry N
//   type PAGE CONTROL TEXT      replaces an edit's text keystroke by keystroke, within its limit
//   paste PAGE CONTROL TEXT     replaces an edit's text by pasting
//   focus PAGE CONTROL          moves the focus as tabbing does
//   dropdown PAGE CONTROL       opens a combo box's list
//   defaults PAGE               clicks the page's Defaults button
//   show [PAGE] [--json]        shows the sheet (the front end says how)
//   apply, ok, cancel           the sheet's buttons; nothing may follow ok or cancel
//   conflict ok|cancel|ignore   the answer to the option-conflict dialog that a later apply or ok
//                               opens (option_check_dialog.h); an apply or ok whose dialog no
//                               conflict step answered, or answered with a button it does not
//                               offer, stops the run there
//
// PAGE is a page title in any case; CONTROL is a control id, or a caption exactly as the page
// shows it. Names are checked against the sheet before the first step runs, so a step that names
// no such page, control or item, or a control of the wrong kind, stops the run before anything has
// happened. A control that takes no input when its step comes (disabled or hidden) stops the run
// there. Either way SheetStepError names the step's target.
//
// How a gesture reaches its control is the front end's: the command line calls the platform's
// user input (PlatformInputHands), the Qt window sends mouse and key events to its widgets, which
// forward them to the same input functions.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host/option_check_dialog.h"
#include "host/sheet_driver.h"
#include "platform/types.h"

namespace tarken::host {

// A step that cannot be read or run on this sheet; the message names the step and its target.
class TARKEN_API SheetStepError : public std::runtime_error {
 public:
  explicit SheetStepError(const std::string& message);
  ~SheetStepError() override;
};

enum class StepAction {
  kClick,
  kSelect,
  kType,
  kPaste,
  kFocus,
  kDropDown,
  kDefaults,
  kShow,
  kApply,
  kOk,
  kCancel,
  kConflict
};

struct SheetStep {
  StepAction action = StepAction::kShow;
  std::string name;      // the step's word, for messages
  std::string page;      // empty for show without a page, and for apply, ok and cancel
  std::string control;   // the steps that name a control
  std::string argument;  // select: the item; type and paste: the text; conflict: the answer
  bool json = false;     // show
};

// What a step acts on, found on the sheet.
struct StepTarget {
  const SheetPage* page = nullptr;  // null for show without a page, and for apply, ok and cancel
  HWND control = 0;                 // the gestures: the control (defaults: the page's Defaults button)
  int item = -1;                    // select: the entry's index
};

// The front end's hands on the sheet.
class TARKEN_API SheetHands {
 public:
  virtual ~SheetHands() = default;
  // Does the gesture of a click, select, type, paste, focus, dropdown or defaults step on its
  // target; false when the control took no input.
  virtual bool Gesture(const SheetStep& step, const StepTarget& target) = 0;
  // The show step: the whole sheet, or only `page` when it is given.
  virtual void Show(const SheetPage* page, bool json) = 0;
  // Presses the sheet's Apply, OK or Cancel button.
  virtual void Press(StepAction button) = 0;
  // Answers the option-conflict dialogs that later presses open with the button (1 OK, 2 Cancel,
  // 5 Ignore).
  virtual void AnswerConflicts(int button) = 0;
};

// Hands that do each gesture through the platform's user input (user_input.h) and press the
// sheet's buttons through the driver; they show nothing.
// The option-conflict dialogs are answered by a ConflictAnswerer while the hands live; a press
// whose dialog went unanswered throws SheetStepError.
class TARKEN_API PlatformInputHands : public SheetHands {
 public:
  explicit PlatformInputHands(SheetDriver& driver) : driver_(driver) {}
  bool Gesture(const SheetStep& step, const StepTarget& target) override;
  void Show(const SheetPage*, bool) override {}
  void Press(StepAction button) override;
  void AnswerConflicts(int button) override { answerer_.Answer(button); }
  SheetDriver& driver() const { return driver_; }
  // The conflict dialogs that the last press opened.
  const std::vector<ShownConflict>& conflicts() const { return conflicts_; }

 private:
  SheetDriver& driver_;
  ConflictAnswerer answerer_;
  std::vector<ShownConflict> conflicts_;
};

// The button of a conflict step's answer word; 0 for none.
TARKEN_API int ConflictButton(const std::string& answer);

// After an apply or ok: the conflict dialogs that it opened, taken from the answerer; throws
// SheetStepError, naming the step and the two options, when one of them went unanswered.
TARKEN_API std::vector<ShownConflict> TakeAnsweredConflicts(StepAction button, ConflictAnswerer& answerer);

// Reads the words as steps; throws SheetStepError for an unknown step, one that lacks words, or a
// step after ok or cancel.
TARKEN_API std::vector<SheetStep> ParseSheetSteps(const std::vector<std::string>& words);

// Whether a step may store the options: an apply or an ok among them.
TARKEN_API bool StepsMayStore(const std::vector<SheetStep>& steps);

// Throws SheetStepError for the first step that names what the sheet does not have.
TARKEN_API void CheckSheetSteps(const SheetDriver& driver, const std::vector<SheetStep>& steps);

// Runs the steps in order with the front end's hands. Throws SheetStepError when a step cannot
// act, StoreError when the store fails.
TARKEN_API void RunSheetSteps(SheetDriver& driver, const std::vector<SheetStep>& steps, SheetHands& hands);

}  // namespace tarken::host
