// SPDX-License-Identifier: Apache-2.0
// The user's input: one function per gesture, each doing to the controls what the old platform did
// and then sending the dialog WM_COMMAND with the control id and the notification code. The command
// line's sheet driver, the view and the tests all go through these functions.
//
// A control takes input only while it, its dialog and every ancestor exist, are visible and are
// enabled; otherwise the gesture does nothing and returns false. A gesture on a control that does not
// have the focus first moves the focus to it, as a click or a tab would (SetFocus below).
#pragma once

#include <string_view>

#include "platform/types.h"

namespace platform::input {

// Clicks a push button, check box or radio button. An automatic check box toggles; an automatic radio
// button checks itself and unchecks the other radio buttons of its group (the group runs from the
// nearest control at or before it that starts a group up to the next control that starts one). Then
// BN_CLICKED, also when nothing changed.
TARKEN_API bool Click(HWND button);

// Chooses entry `index` of a combo box, as the keyboard does on a closed list: the entry becomes the
// selection, then CBN_SELCHANGE (also for the entry already selected). False for an index the list
// does not hold.
TARKEN_API bool ChooseListItem(HWND combo, int index);
// Opens a combo box's drop-down list: CBN_DROPDOWN.
TARKEN_API bool OpenDropDown(HWND combo);

// Replaces an edit control's text as typing it would: the whole text is selected and `text` typed,
// one keystroke a character (TypeKeys). Characters past the text limit are refused. The limit
// counts bytes; a UTF-8 character is one keystroke and goes in whole or not at all.
TARKEN_API bool TypeText(HWND edit, std::string_view text);
// Types keystrokes at the caret, each replacing the selected text: a character goes in when the text
// limit leaves room (else EN_MAXTEXT and nothing changes); "\b" deletes the selection or the character
// before the caret (a line break or a UTF-8 character as a whole); "\n" starts a new line (CR LF) in a multi-line edit
// that takes Enter and is ignored elsewhere; other control characters are ignored; a number edit refuses what is not a
// digit; a read-only edit takes nothing. EN_CHANGE follows every keystroke that changed the text.
TARKEN_API bool TypeKeys(HWND edit, std::string_view keys);
// Replaces an edit control's text by pasting: the whole text is selected and `text` pasted over it.
// A single-line edit takes the text up to its first line break. What passes the text limit is cut
// off (EN_MAXTEXT), never inside a UTF-8 character. One EN_CHANGE when the text changed.
TARKEN_API bool PasteText(HWND edit, std::string_view text);
// Pastes over the selected text, as Ctrl+V does: a single-line edit takes the text up to its first
// line break; what passes the room that the text limit leaves is cut off (EN_MAXTEXT), never inside a
// UTF-8 character; the caret follows what was pasted. One EN_CHANGE when the text changed.
TARKEN_API bool PasteOverSelection(HWND edit, std::string_view text);
// Clicks into an edit control's text: the caret goes to `position` (cut to the text; -1 for its end).
TARKEN_API bool PlaceCaret(HWND edit, int position);
// Selects an edit control's text from `start` to `end`, as dragging the mouse or Shift and the arrow
// keys do (equal ends place the caret). Each end is cut to the text and moved back to the start of
// the character it falls in (never inside a UTF-8 character or a CR LF); the selection is kept from
// the smaller to the larger. No notification, as on the old platform.
TARKEN_API bool SelectText(HWND edit, int start, int end);

// Moves the focus to a push button, check box, radio button, edit control or combo box, as tabbing to
// it does. The control that loses the focus notifies its dialog first (EN_KILLFOCUS, CBN_KILLFOCUS),
// then the new one (an edit selects its whole text, then EN_SETFOCUS; a combo box CBN_SETFOCUS).
// Buttons send no focus notifications. True also when the control had the focus already.
TARKEN_API bool SetFocus(HWND control);
// Takes the focus away from the control, to no window: EN_KILLFOCUS or CBN_KILLFOCUS. False when the
// control did not have the focus.
TARKEN_API bool KillFocus(HWND control);

}  // namespace platform::input
