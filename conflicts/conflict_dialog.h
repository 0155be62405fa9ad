// SPDX-License-Identifier: Apache-2.0
// The plug-in's own conflict check: the check of abi/option_conflicts.h with the plug-in's own
// option-conflict dialog, OEMUICDLG on its template in the plug-in's module (abi/conflict_dialog.h).
#pragma once

#include "abi/oem_session_block.h"
#include "platform/types.h"

namespace conflicts {

// Checks the session's options with the plug-in's own dialog, owned by `parent`; a nonzero
// `offer_ignore` offers Ignore in place of Cancel.
WORD ResolveOptionConflicts(OemSession& session, HWND parent, WORD offer_ignore);

}  // namespace conflicts
