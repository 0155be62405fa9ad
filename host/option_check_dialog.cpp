#include "host/option_check_dialog.h"

#include "conflicts/option_conflicts.h"
#include "platform/global_memory.h"
#include "plugin/oem_session.h"

namespace tarken::host {

ConflictAnswer AnswerOptionConflicts(PluginSession& session, HWND parent, bool offer_ignore) {
  auto* oem = static_cast<OemSession*>(GlobalLock(session.handle()));
  if (oem == nullptr) return ConflictAnswer::kNoConflict;
  const bool ignore_remembered = offer_ignore && oem->IgnoreRemembered != 0;
  const conflicts::ConflictDialog dialog{session.plugin(), session.Export<DLGPROC>("OEMUICDLG")};
  const WORD result = conflicts::ResolveOptionConflicts(*oem, parent, offer_ignore ? 1 : 0, dialog);
  GlobalUnlock(session.handle());
  switch (result) {
    case conflicts::kNoConflict: return ConflictAnswer::kNoConflict;
    case conflicts::kAccepted: return ConflictAnswer::kResolved;
    case conflicts::kIgnored: return ConflictAnswer::kIgnored;
    default: return ignore_remembered ? ConflictAnswer::kIgnored : ConflictAnswer::kCancelled;
  }
}

}  // namespace tarken::host
