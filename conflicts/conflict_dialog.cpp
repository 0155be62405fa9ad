// SPDX-License-Identifier: Apache-2.0
#include "conflicts/conflict_dialog.h"

#include <cstdint>

#include "abi/conflict_dialog.h"
#include "abi/option_conflicts.h"
#include "conflicts/conflict_list.h"
#include "conflicts/conflict_names.h"
#include "platform/coordinates.h"
#include "platform/device_context.h"
#include "platform/dialog_items.h"
#include "platform/global_memory.h"
#include "platform/modal_dialog.h"
#include "platform/string_resources.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/library_start.h"
#include "plugin/oem_session.h"

namespace {

namespace ids = conflict_controls;

// String resources of the plug-in's module for the Cancel message; ShowCancelMessage picks one by
// whether Ignore is offered too.
constexpr UINT kCancelOnlyMessage = 817;
constexpr UINT kCancelAndIgnoreMessage = 816;
// The size of the one text buffer that Initialise allocates. Every name and message is written
// from its start, so each may use all 2048 bytes, a value that fits a WORD.
constexpr WORD kNameRoom = static_cast<WORD>(conflicts::kListTextSize);

// A control's rectangle in its dialog's client area.
RECT ControlRect(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  POINT top_left{rect.left, rect.top};
  ScreenToClient(dialog, &top_left);
  // Only the top left corner is converted; the size is carried over from the screen rectangle.
  // With screen edges 110 and 160 and a client left of 10, the right edge becomes 10 + 160 - 110 =
  // 60.
  return RECT{top_left.x, top_left.y, top_left.x + rect.right - rect.left, top_left.y + rect.bottom - rect.top};
}

// Takes client coordinates, as ControlRect returns them, because MoveWindow places a child
// relative to its parent's client area.
void MoveControl(HWND dialog, int id, const RECT& rect) {
  MoveWindow(GetDlgItem(dialog, id), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// The control is destroyed, not hidden, so its rectangle can't be read afterwards. The layout
// functions therefore read what they need first.
void RemoveControl(HWND dialog, int id) { DestroyWindow(GetDlgItem(dialog, id)); }

// One buffer serves all four names: each is handed to its control before the next lookup
// overwrites it. An option is looked up together with its keyword, since its number alone doesn't
// name it.
void ShowHeader(HWND dialog, const OemSession& session, char* text) {
  conflicts::KeywordName(session, session.ConflictKeyword1, text, kNameRoom);
  SetDlgItemText(dialog, ids::kKeyword1, text);
  conflicts::OptionName(session, session.ConflictKeyword1, session.ConflictOption1, text, kNameRoom);
  SetDlgItemText(dialog, ids::kOption1, text);
  conflicts::KeywordName(session, session.ConflictKeyword2, text, kNameRoom);
  SetDlgItemText(dialog, ids::kKeyword2, text);
  conflicts::OptionName(session, session.ConflictKeyword2, session.ConflictOption2, text, kNameRoom);
  SetDlgItemText(dialog, ids::kOption2, text);
}

// Without Ignore, Cancel takes Ignore's place and OK takes Cancel's; a Cancel message then has
// room for two lines.
void LayOutWithoutIgnore(HWND dialog, const OemSession& session) {
  // Both places are read before anything moves: OK needs the place that Cancel held before Cancel
  // went to Ignore's.
  const RECT ignore = ControlRect(dialog, ids::kIgnore);
  const RECT cancel = ControlRect(dialog, ids::kCancel);
  RemoveControl(dialog, ids::kIgnoreMessage);
  RemoveControl(dialog, ids::kIgnore);
  MoveControl(dialog, ids::kCancel, ignore);
  MoveControl(dialog, ids::kOk, cancel);
  // Without Cancel there is no message to enlarge; LayOutWithoutCancel removes it next.
  if (session.ShowCancel == 0) return;
  RECT message = ControlRect(dialog, ids::kCancelMessage);
  // Doubles the height downwards: a top of 20 and a bottom of 30 become 20 and 40.
  message.bottom += message.bottom - message.top;
  MoveControl(dialog, ids::kCancelMessage, message);
}

// Without Cancel, OK takes Cancel's place and the Ignore message the Cancel message's.
void LayOutWithoutCancel(HWND dialog, const OemSession& session) {
  const RECT cancel = ControlRect(dialog, ids::kCancel);
  const RECT message = ControlRect(dialog, ids::kCancelMessage);
  RemoveControl(dialog, ids::kCancelMessage);
  RemoveControl(dialog, ids::kCancel);
  MoveControl(dialog, ids::kOk, cancel);
  // LayOutWithoutIgnore has already destroyed the Ignore message in this case, so there is nothing
  // to move.
  if (session.ShowIgnore == 0) return;
  RECT ignore_message = ControlRect(dialog, ids::kIgnoreMessage);
  const int width = ignore_message.right - ignore_message.left;
  const int height = ignore_message.bottom - ignore_message.top;
  // Takes over the Cancel message's position but keeps the Ignore message's own width and height.
  const RECT moved{message.left, message.top, message.left + width, message.top + height};
  MoveControl(dialog, ids::kIgnoreMessage, moved);
}

void ShowCancelMessage(HWND dialog, const OemSession& session, char* text) {
  const UINT message = session.ShowIgnore == 0 ? kCancelOnlyMessage : kCancelAndIgnoreMessage;
  LoadString(ModuleInstance(), message, text, kNameRoom);
  SetDlgItemText(dialog, ids::kCancelMessage, text);
}

void ShowList(HWND dialog, const OemSession& session, const DWORD* entries, char* text) {
  // Both stops are measured from the left edge, so the second column is 152 - 86 = 66 units wide,
  // the width BuildConflictList fits its text to.
  const int16_t tab_stops[] = {conflicts::kFirstTabStop, conflicts::kSecondTabStop};
  SendDlgItemMessage(dialog, ids::kList, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tab_stops));
  const HDC dc = GetDC(dialog);
  conflicts::BuildConflictList(session, entries, dc, text);
  ReleaseDC(dialog, dc);
  SetDlgItemText(dialog, ids::kList, text);
}

void Initialise(HWND dialog, const OemSession& session) {
  // The memory is movable and zeroed, so it has to be locked for a pointer and unlocked before it
  // is freed.
  const HGLOBAL buffer = GlobalAlloc(GHND, conflicts::kListTextSize);
  if (buffer == 0) return;  // the dialog keeps its template's texts and layout
  auto* text = static_cast<char*>(GlobalLock(buffer));
  // An array that cannot be had shows an empty list.
  const auto* entries = static_cast<const DWORD*>(GlobalLock(session.OptionArray));

  ShowHeader(dialog, session, text);
  // Runs before the Cancel layout, which builds on it. When neither button is offered, Cancel
  // first moves to Ignore's place, then LayOutWithoutCancel reads that place and puts OK there.
  if (session.ShowIgnore == 0) LayOutWithoutIgnore(dialog, session);
  if (session.ShowCancel != 0) {
    ShowCancelMessage(dialog, session, text);
  } else {
    LayOutWithoutCancel(dialog, session);
  }
  // Reuses the buffer, so it must follow the header and the message, whose texts are in their
  // controls by now.
  ShowList(dialog, session, entries, text);

  GlobalUnlock(buffer);
  GlobalFree(buffer);
  // The option array belongs to the session: it is only unlocked here, not freed, and only when
  // the lock above succeeded.
  if (entries != nullptr) GlobalUnlock(session.OptionArray);
}

}  // namespace

BOOL OEMUICDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // The session arrives as the parameter the dialog was created with. When it is null, the
      // dialog opens with its template's texts and layout.
      if (const auto* session = reinterpret_cast<const OemSession*>(lparam)) Initialise(dialog, *session);
      // TRUE lets the system give the focus to the dialog's default control.
      return TRUE;
    case WM_COMMAND:
      if (wparam != ids::kOk && wparam != ids::kCancel && wparam != ids::kIgnore) return FALSE;
      // The button's id becomes the result of the modal dialog, which tells the caller which of
      // the three was chosen. Commands from other controls, such as the list, leave the dialog
      // open.
      EndDialog(dialog, wparam);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace conflicts {

// The overload with four arguments does the check; this one only supplies the plug-in's module,
// which holds the template, and the dialog procedure above.
WORD ResolveOptionConflicts(OemSession& session, HWND parent, WORD offer_ignore) {
  return ResolveOptionConflicts(session, parent, offer_ignore, ConflictDialog{ModuleInstance(), OEMUICDLG});
}

}  // namespace conflicts
