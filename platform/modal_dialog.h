// SPDX-License-Identifier: Apache-2.0
// Modal dialogs, headless. DialogBoxParam makes the dialog from its template as CreateDialogParam
// does (WM_INITDIALOG included), shows it and runs it until EndDialog ends it; then it destroys the
// dialog and returns the result that EndDialog gave.
//
// With no display there is no message loop: a modal dialog runs by its driver, which the front end
// or the test installs and which acts on the dialog through the user's input (user_input.h), as a
// user would. When the driver returns with the dialog still running, or when no driver is installed,
// the dialog is closed as its close box closes it: WM_COMMAND with IDCANCEL to its procedure. A
// dialog that its procedure does not end even then ends with IDCANCEL.
//
//   made (WM_INITDIALOG) --EndDialog--> ended
//   made --> shown, running --driver's input ... EndDialog--> ended (hidden: input no longer reaches it)
//   running --driver returns, or no driver--> WM_COMMAND IDCANCEL --> ended
//   ended --> destroyed; DialogBoxParam returns the result
//
// A dialog may open another modal dialog while it runs; the driver runs each of them in turn.
#pragma once

#include "platform/dialog_procedure.h"
#include "platform/resource_name.h"
#include "platform/types.h"

inline constexpr int IDCANCEL = 2;

// Runs a modal dialog made from the template `name` (MAKEINTRESOURCE(id) or a name) among the
// module's resources, owned by `owner` (0 for none), run by `procedure`, with `init` in the lParam of
// WM_INITDIALOG. Returns the dialog's result, or -1 when the dialog cannot be made (no such template,
// a faulty one, or a procedure that destroyed the dialog while it initialised without ending it).
TARKEN_EXPORT int DialogBoxParam(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure, LPARAM init);

// Ends a running modal dialog with `result`: it is hidden at once and destroyed when DialogBoxParam
// returns. May be called while the dialog initialises. FALSE when the window is no running modal
// dialog (or was ended already).
TARKEN_EXPORT BOOL EndDialog(HWND dialog, int result);

namespace platform {

// Acts on modal dialogs while they run, in place of a user at a display.
class ModalDialogDriver {
 public:
  virtual ~ModalDialogDriver() = default;
  // Called once for each modal dialog, made, initialised and shown; returns when it is done with
  // the dialog, ended or not.
  virtual void Run(HWND dialog) = 0;
};

// Installs a driver (null: none, every modal dialog is closed at once) and returns the one it
// replaces.
TARKEN_API ModalDialogDriver* SetModalDialogDriver(ModalDialogDriver* driver);

// Whether the window is a modal dialog that runs and has not been ended.
TARKEN_API bool IsModalDialogRunning(HWND dialog);

}  // namespace platform
