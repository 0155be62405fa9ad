// SPDX-License-Identifier: Apache-2.0
// The option-conflict dialog as the host runs it when the user presses OK or Apply on the sheet:
// the plug-in's conflict check on the printer's session (abi/option_conflicts.h), with the
// plug-in's own "OEM_UIC" template, strings and dialog procedure OEMUICDLG. The check asks the
// host's DRVValidateOptionArray, which fills the option array from the printer's keywords and
// their chosen options (option_check.h); on OK the plug-in tells it to resolve the conflict, and the
// host chooses the resolving options of every broken constraint in the pending settings.
//
// The plug-in's results and what each does to the sheet's OK or Apply:
//
//   1 no conflict            the OK or Apply goes on
//   4 OK                     every conflict was resolved in the pending settings; the OK or Apply
//                            goes on and stores the resolved record
//   3 Ignore                 the OK or Apply goes on with the conflicting options
//   2 Cancel, or no dialog   the OK or Apply stops: nothing of it is stored and the sheet stays open
//   2 after a remembered Ignore (Ignore offered, and the session's IgnoreRemembered set by an earlier
//                            Ignore): as Ignore, without a dialog, for the rest of the session
//
// Apply offers Ignore, OK offers Cancel: the dialog has one of the two besides its OK.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin_session.h"
#include "platform/modal_dialog.h"
#include "platform/types.h"

namespace tarken::host {

enum class ConflictAnswer { kNoConflict, kResolved, kIgnored, kCancelled };

// Runs the check, its dialog owned by `parent`. A session whose block cannot be had has no conflict.
TARKEN_API ConflictAnswer AnswerOptionConflicts(PluginSession& session, HWND parent, bool offer_ignore);

// What an option-conflict dialog showed, and how it was answered.
struct ShownConflict {
  std::string keyword1, option1, keyword2, option2;  // the two options in conflict
  std::string list;  // the differing keywords, one line each: name, option now, option after OK
  bool offers_cancel = false;
  bool offers_ignore = false;
  int answer = 0;  // the button clicked; 0 when it was left to its close box
};

// The answers of `sheet do`'s conflict step: while it lives it is the modal-dialog driver, and it
// answers each option-conflict dialog with the button set last (none at first: the dialog is then
// closed as its close box closes it, which the plug-in takes for Cancel), keeping what it showed.
// A button that the dialog does not offer is not clicked either.
class TARKEN_API ConflictAnswerer final : public platform::ModalDialogDriver {
 public:
  // Clicks a button of the dialog, as the front end's user does; true when the button took it.
  using Click = std::function<bool(HWND dialog, HWND button)>;

  // Clicks through the platform's user input.
  ConflictAnswerer();
  explicit ConflictAnswerer(Click click);
  ~ConflictAnswerer() override;
  ConflictAnswerer(const ConflictAnswerer&) = delete;
  ConflictAnswerer& operator=(const ConflictAnswerer&) = delete;

  // 1 OK, 2 Cancel, 5 Ignore, 0 none.
  void Answer(int button) { button_ = button; }
  int button() const { return button_; }
  void Run(HWND dialog) override;
  // The dialogs shown since the last call.
  std::vector<ShownConflict> TakeShown() { return std::exchange(shown_, {}); }

 private:
  Click click_;
  platform::ModalDialogDriver* replaced_;
  int button_ = 0;
  std::vector<ShownConflict> shown_;
};

}  // namespace tarken::host
