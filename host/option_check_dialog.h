// The option-conflict dialog as the host runs it when the user presses OK or Apply on the sheet:
// the plug-in's conflict check on the printer's session (conflicts/option_conflicts.h), with the
// plug-in's own "OEM_UIC" template, strings and dialog procedure OEMUICDLG. The check asks the
// host's DRVValidateOptionArray, which fills the option array from the printer's keywords and
// their chosen options (option_check.h); on OK the plug-in tells it to resolve the conflict, and the
// host chooses the resolving option in the pending settings.
//
// The plug-in's results and what each does to the sheet's OK or Apply:
//
//   1 no conflict            the OK or Apply goes on
//   4 OK                     the conflict was resolved in the pending settings; the OK or Apply
//                            goes on and stores the resolved record
//   3 Ignore                 the OK or Apply goes on with the conflicting options
//   2 Cancel, or no dialog   the OK or Apply stops: nothing of it is stored and the sheet stays open
//   2 after a remembered Ignore (Ignore offered, and the session's IgnoreRemembered set by an earlier
//                            Ignore): as Ignore, without a dialog, for the rest of the session
//
// Apply offers Ignore, OK offers Cancel: the dialog has one of the two besides its OK.
#pragma once

#include "host/plugin_session.h"
#include "platform/types.h"

namespace tarken::host {

enum class ConflictAnswer { kNoConflict, kResolved, kIgnored, kCancelled };

// Runs the check, its dialog owned by `parent`. A session whose block cannot be had has no conflict.
TARKEN_API ConflictAnswer AnswerOptionConflicts(PluginSession& session, HWND parent, bool offer_ignore);

}  // namespace tarken::host
