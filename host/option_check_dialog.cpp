// SPDX-License-Identifier: Apache-2.0
#include "host/option_check_dialog.h"

#include "abi/conflict_dialog.h"
#include "abi/oem_session_block.h"
#include "abi/option_conflicts.h"
#include "platform/dialog_items.h"
#include "platform/global_memory.h"
#include "platform/user_input.h"

namespace tarken::host {

ConflictAnswer AnswerOptionConflicts(PluginSession& session, HWND parent, bool offer_ignore) {
  auto* oem = static_cast<OemSession*>(GlobalLock(session.handle()));
  if (oem == nullptr) return ConflictAnswer::kNoConflict;
  // Read before the check, which works on the same block, so that it tells of an Ignore from an
  // earlier call and not of one given now.
  const bool ignore_remembered = offer_ignore && oem->IgnoreRemembered != 0;
  const conflicts::ConflictDialog dialog{session.plugin(), session.Export<DLGPROC>("OEMUICDLG")};
  const WORD result = conflicts::ResolveOptionConflicts(*oem, parent, offer_ignore ? 1 : 0, dialog);
  GlobalUnlock(session.handle());
  switch (result) {
    case conflicts::kNoConflict:
      return ConflictAnswer::kNoConflict;
    case conflicts::kAccepted:
      return ConflictAnswer::kResolved;
    case conflicts::kIgnored:
      return ConflictAnswer::kIgnored;
    default:
      // A remembered Ignore comes back with the same result as Cancel, so only the flag read above
      // tells them apart.
      return ignore_remembered ? ConflictAnswer::kIgnored : ConflictAnswer::kCancelled;
  }
}

namespace {

// Text longer than 2047 characters is cut to fit the buffer.
std::string TextOf(HWND dialog, int id) {
  char text[2048] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

ConflictAnswerer::ConflictAnswerer()
    : ConflictAnswerer([](HWND, HWND button) { return platform::input::Click(button); }) {}

// Takes over as driver and keeps the one before, which the destructor puts back; answerers that
// overlap must therefore end in reverse order.
ConflictAnswerer::ConflictAnswerer(Click click)
    : click_(std::move(click)), replaced_(platform::SetModalDialogDriver(this)) {}

ConflictAnswerer::~ConflictAnswerer() { platform::SetModalDialogDriver(replaced_); }

void ConflictAnswerer::Run(HWND dialog) {
  namespace ids = conflict_controls;
  // The texts and buttons are read before the click, since the click may end the dialog.
  ShownConflict shown{TextOf(dialog, ids::kKeyword1),       TextOf(dialog, ids::kOption1),
                      TextOf(dialog, ids::kKeyword2),       TextOf(dialog, ids::kOption2),
                      TextOf(dialog, ids::kList),           GetDlgItem(dialog, ids::kCancel) != 0,
                      GetDlgItem(dialog, ids::kIgnore) != 0};
  const HWND button = button_ == 0 ? 0 : GetDlgItem(dialog, button_);
  // The answer is recorded only when the click was taken; with no button set, or one the dialog
  // lacks, it stays 0.
  if (button != 0 && click_(dialog, button)) shown.answer = button_;
  shown_.push_back(std::move(shown));
}

}  // namespace tarken::host
