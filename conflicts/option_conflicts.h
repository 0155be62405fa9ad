// SPDX-License-Identifier: Apache-2.0
// The conflict check: asks the host to validate its option array and, when the host reports two
// options in conflict, lets the user answer in the option-conflict dialog.
//
// An answer of Ignore is remembered for the session: later checks that offer Ignore answer Cancel
// without a dialog, until an OK forgets it.
#pragma once

#include "plugin/oem_session.h"
#include "platform/dialog_procedure.h"
#include "platform/types.h"

namespace conflicts {

enum ConflictResult : WORD {
  kNoConflict = 1,  // no dialog: no option array, or the host found no conflict
  kCancelled = 2,   // Cancel, a dialog that could not be made, or a remembered Ignore
  kIgnored = 3,
  kAccepted = 4,    // OK: the host was told to resolve the conflict
};

// The dialog to run: the module that holds its template, and its procedure.
struct ConflictDialog {
  HINSTANCE module;
  DLGPROC procedure;
};

// Checks the session's options with the plug-in's own dialog, owned by `parent`; a nonzero
// `offer_ignore` offers Ignore in place of Cancel. Defined with the dialog, in the plug-in.
WORD ResolveOptionConflicts(OemSession& session, HWND parent, WORD offer_ignore);
// The same with the dialog given: what the host calls, with the plug-in's module and its exported
// OEMUICDLG. Calls nothing of the plug-in but the dialog, so the host links this one too.
WORD ResolveOptionConflicts(OemSession& session, HWND parent, WORD offer_ignore, const ConflictDialog& dialog);

}  // namespace conflicts
