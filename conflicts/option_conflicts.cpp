// SPDX-License-Identifier: Apache-2.0
#include "abi/option_conflicts.h"

#include "abi/conflict_dialog.h"
#include "abi/option_array.h"
#include "platform/global_memory.h"
#include "platform/modal_dialog.h"

namespace conflicts {
namespace {

// Holds the host's option array locked while the host validates it, and turns the outcome into one
// result word. A conflict runs the modal dialog with the session as its parameter, and the answer
// changes the remembered Ignore that the next check reads.
constexpr WORD kConflictFound = 1;

WORD Answer(OemSession& session, int dialog_result) {
  switch (dialog_result) {
    case conflict_controls::kOk:
      // Without an array, count or keyword the call validates nothing: it tells the host to
      // resolve the conflict it has just reported.
      session.Callbacks.DRVValidateOptionArray(session.HostContext, nullptr, nullptr, nullptr);
      session.IgnoreRemembered = 0;
      return kAccepted;
    case conflict_controls::kIgnore:
      session.IgnoreRemembered = 1;
      return kIgnored;
    default:
      return kCancelled;
  }
}

}  // namespace

WORD ResolveOptionConflicts(OemSession& session, HWND parent, WORD offer_ignore, const ConflictDialog& dialog) {
  // The session opened without an array when its entry count does not fit the count word.
  WORD count = static_cast<WORD>(option_array::EntryCount(session.KeywordCountA, session.KeywordCountB));
  auto* entries = static_cast<DWORD*>(GlobalLock(session.OptionArray));
  if (entries == nullptr) return kNoConflict;
  const HostCallbacks& host = session.Callbacks;
  const bool conflict =
      host.DRVValidateOptionArray(session.HostContext, entries, &count, &session.ConflictKeyword1) == kConflictFound;
  WORD result = kNoConflict;
  // A check that does not offer Ignore still shows its dialog, even after an earlier Ignore.
  if (conflict && offer_ignore != 0 && session.IgnoreRemembered != 0) {
    result = kCancelled;
  } else if (conflict) {
    // Set before the dialog runs, since it gets only the session: an offer of 1 gives ShowIgnore 1
    // and ShowCancel 0.
    session.ShowIgnore = offer_ignore;
    session.ShowCancel = offer_ignore == 0 ? 1 : 0;
    const int answer =
        DialogBoxParam(dialog.module, kConflictTemplate, parent, dialog.procedure, reinterpret_cast<LPARAM>(&session));
    result = Answer(session, answer);
  }
  GlobalUnlock(session.OptionArray);
  return result;
}

}  // namespace conflicts
