// SPDX-License-Identifier: Apache-2.0
// The conflict check: asks the host to validate its option array and, when the host reports two
// options in conflict, lets the user answer in the option-conflict dialog (abi/conflict_dialog.h).
//
// It runs on a session block with the dialog it is given: the plug-in's own wrapper gives its own
// (conflicts/conflict_dialog.h), the host gives the plug-in's module and its exported OEMUICDLG. It
// calls nothing of the plug-in but that dialog, so the host compiles its definition
// (conflicts/option_conflicts.cpp) into itself as well.
//
// An answer of Ignore is remembered for the session: later checks that offer Ignore answer Cancel
// without a dialog, until an OK forgets it.
#pragma once

#include "abi/oem_session_block.h"
#include "platform/dialog_procedure.h"
#include "platform/types.h"

namespace conflicts {

enum ConflictResult : WORD {
  kNoConflict = 1,  // no dialog: no option array, or the host found no conflict
  kCancelled = 2,   // Cancel, a dialog that could not be made, or a remembered Ignore
  kIgnored = 3,
  kAccepted = 4,  // OK: the host was told to resolve the conflict
};

// The dialog to run: the module that holds its template, and its procedure.
struct ConflictDialog {
  HINSTANCE module;
  DLGPROC procedure;
};

// Checks the session's options with `dialog`, owned by `parent`; a nonzero `offer_ignore` offers
// Ignore in place of Cancel.
WORD ResolveOptionConflicts(OemSession& session, HWND parent, WORD offer_ignore, const ConflictDialog& dialog);

}  // namespace conflicts
