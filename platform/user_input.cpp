// SPDX-License-Identifier: Apache-2.0
#include "platform/user_input.h"

#include <algorithm>
#include <string>

#include "platform/utf8_text.h"
#include "platform/window_messages.h"
#include "platform/window_object.h"
#include "platform/window_tree.h"

namespace platform::input {
namespace {

// Turns user gestures into changes of window state and then into notifications. Apart from
// KillFocus, each public gesture checks that the control takes input and is of the right kind,
// then moves the focus to it, and only then acts on it. A notification can lead to windows being
// changed or removed, so window pointers are looked up again after one instead of being kept.
// TakesInput walks from the control up through its parents, and one hidden, disabled or dying
// window on the way is enough to refuse.
bool TakesInput(HWND handle) {
  const Window* window = LookUpWindow(handle);
  // Dialogs and sheets are no targets themselves, but the walk below still passes through them as
  // ancestors.
  if (window == nullptr || window->kind == WindowKind::kDialog || window->kind == WindowKind::kSheet) {
    return false;
  }
  for (; window != nullptr; window = LookUpWindow(window->parent)) {
    if (!window->visible || !window->enabled || window->destroying) return false;
  }
  return true;
}

// The control behind the handle when it takes input and is of the kind asked for, else null.
Window* InputControl(HWND handle, bool (*kind_fits)(WindowKind)) {
  if (!TakesInput(handle)) return nullptr;
  // TakesInput has just found this handle, so the lookup needs no null check.
  Window* window = LookUpWindow(handle);
  return kind_fits(window->kind) ? window : nullptr;
}

bool IsEdit(WindowKind kind) { return kind == WindowKind::kEdit; }
bool IsCombo(WindowKind kind) { return kind == WindowKind::kCombo; }
bool IsFocusable(WindowKind kind) { return IsButtonKind(kind) || IsEdit(kind) || IsCombo(kind); }

// 0 means that nothing is sent. It is also the value of BN_CLICKED, so callers must test the code
// first, or a button that loses the focus would report a click.
UINT LoseFocusCode(WindowKind kind) {
  if (kind == WindowKind::kEdit) return EN_KILLFOCUS;
  if (kind == WindowKind::kCombo) return CBN_KILLFOCUS;
  return 0;
}

UINT GainFocusCode(WindowKind kind) {
  if (kind == WindowKind::kEdit) return EN_SETFOCUS;
  if (kind == WindowKind::kCombo) return CBN_SETFOCUS;
  return 0;
}

// Stores byte offsets as they are given; callers bring them into the text and into order first.
// Equal ends are a caret.
void SelectText(HWND handle, Window& edit, int start, int end) {
  edit.selection_start = start;
  edit.selection_end = end;
  AnnounceWindowChange(handle, WindowChange::kTextSelection);
}

void SelectAll(HWND handle, Window& edit) { SelectText(handle, edit, 0, static_cast<int>(edit.text.size())); }

// The control that loses the focus hears of it first, then the one that gains it.
void MoveFocus(HWND to) {
  const HWND from = FocusedWindow();
  if (from == to) return;
  if (const Window* losing = LookUpWindow(from)) {
    if (const UINT code = LoseFocusCode(losing->kind)) SendNotification(from, code);
  }
  // The notification to the losing control may have led to the removal of the target; the focus
  // then goes to no window.
  if (LookUpWindow(to) == nullptr) {
    RecordFocus(0);
    return;
  }
  // Recorded before the notification, so that FocusedWindow already names the new control when its
  // dialog hears of it.
  RecordFocus(to);
  Window* gaining = LookUpWindow(to);
  if (gaining->kind == WindowKind::kEdit) SelectAll(to, *gaining);
  if (const UINT code = GainFocusCode(gaining->kind)) SendNotification(to, code);
}

// Gives the control the focus unless it has it; true when it still takes input afterwards.
bool Focus(HWND control) {
  if (FocusedWindow() != control) MoveFocus(control);
  // Both are checked after the move because its notifications can send the focus elsewhere or
  // disable the control. Callers rely on true here when they use the result of LookUpWindow
  // without a null check.
  return FocusedWindow() == control && TakesInput(control);
}

void Changed(HWND handle) {
  AnnounceWindowChange(handle, WindowChange::kText);
  AnnounceWindowChange(handle, WindowChange::kTextSelection);
}

// Replaces the selected text; false, with nothing changed, when the text limit leaves no room.
bool ReplaceSelection(HWND handle, Window& edit, const std::string& insert) {
  // Both ends are cut to the text: with 3 bytes of text, a stored selection from 2 to 8 is taken
  // as 2 to 3.
  const std::size_t start = std::min(static_cast<std::size_t>(edit.selection_start), edit.text.size());
  const std::size_t end = std::clamp(static_cast<std::size_t>(edit.selection_end), start, edit.text.size());
  // The selected bytes leave, so they count as room: with 10 bytes of text, 4 of them selected,
  // and a limit of 10, up to 4 bytes go in.
  if (edit.text.size() - (end - start) + insert.size() > static_cast<std::size_t>(edit.limit)) return false;
  // Built afresh rather than replaced in place: the result is the same, and GCC's restrict check
  // cannot see that the selection lies inside the text and warns on replace().
  std::string text;
  text.reserve(edit.text.size() - (end - start) + insert.size());
  text.append(edit.text, 0, start).append(insert).append(edit.text, end, std::string::npos);
  edit.text = std::move(text);
  // The selection collapses to a caret behind the inserted bytes, where the next keystroke
  // continues.
  edit.selection_start = edit.selection_end = static_cast<int>(start + insert.size());
  Changed(handle);
  return true;
}

// The bytes of the character before the caret: a line break or a UTF-8 character as a whole.
int CharacterBefore(const std::string& text, int caret) {
  if (caret >= 2 && text.compare(static_cast<std::size_t>(caret - 2), 2, "\r\n") == 0) return 2;
  // A length counts only if the character starting that far back ends exactly at the caret. In
  // "aë", 3 bytes with the caret at 3, length 2 starts at the lead byte and fits; a stray byte
  // fits no length and is removed alone.
  for (int length = 2; length <= 4 && length <= caret; ++length) {
    const std::size_t start = static_cast<std::size_t>(caret - length);
    if (platform::Utf8CharacterLength(text, start) == static_cast<std::size_t>(length)) return length;
  }
  return 1;
}

bool DeleteBackward(HWND handle, Window& edit) {
  if (edit.selection_start == edit.selection_end) {
    const int caret = edit.selection_start;
    if (caret == 0) return false;
    // Selects the character before the caret, so that the erase below serves both cases.
    edit.selection_start = caret - CharacterBefore(edit.text, caret);
  }
  edit.text.erase(static_cast<std::size_t>(edit.selection_start),
                  static_cast<std::size_t>(edit.selection_end - edit.selection_start));
  edit.selection_end = edit.selection_start;
  Changed(handle);
  return true;
}

// The outcome decides what TypeKeys sends: EN_CHANGE for kChanged, EN_MAXTEXT for kRefused,
// nothing for kIgnored.
enum class Keystroke { kChanged, kIgnored, kRefused };

// One keystroke: a byte, or the bytes of one UTF-8 character, which go in whole or not at all.
Keystroke Type(HWND handle, Window& edit, std::string_view key) {
  // Tested before the backspace, which would otherwise delete from a read-only edit.
  if ((edit.style & kStyleReadOnly) != 0) return Keystroke::kIgnored;
  if (key == "\b") return DeleteBackward(handle, edit) ? Keystroke::kChanged : Keystroke::kIgnored;
  std::string insert;
  if (key == "\n") {
    const uint32_t new_line = kStyleMultiline | kStyleWantReturn;
    if ((edit.style & new_line) != new_line) return Keystroke::kIgnored;
    // A line break takes two bytes of the limit; with one byte of room it is refused whole.
    insert = "\r\n";
  } else {
    const unsigned char code = static_cast<unsigned char>(key.front());
    // This also drops "\r", so typing "\r\n" gives one line break, made by the "\n" alone.
    if (code < 0x20 || code == 0x7F) return Keystroke::kIgnored;
    // The first byte is enough: in a character of several bytes it lies above '9'.
    if ((edit.style & kStyleNumber) != 0 && (code < '0' || code > '9')) return Keystroke::kIgnored;
    insert = std::string(key);
  }
  return ReplaceSelection(handle, edit, insert) ? Keystroke::kChanged : Keystroke::kRefused;
}

}  // namespace

bool Click(HWND button) {
  if (InputControl(button, IsButtonKind) == nullptr || !Focus(button)) return false;
  Window* window = LookUpWindow(button);
  // Without the automatic style the check stays as it is, and the dialog only hears BN_CLICKED.
  const bool automatic = (window->style & kStyleAuto) != 0;
  if (automatic && window->kind == WindowKind::kCheckbox) {
    window->check = window->check != 0 ? 0 : 1;
    AnnounceWindowChange(button, WindowChange::kCheck);
  } else if (automatic && window->kind == WindowKind::kRadio) {
    const std::vector<HWND> siblings = ChildWindows(window->parent);
    const auto clicked = std::find(siblings.begin(), siblings.end(), button);
    const auto starts_group = [](HWND sibling) {
      const Window* control = LookUpWindow(sibling);
      return control != nullptr && (control->style & kStyleGroup) != 0;
    };
    // Among siblings A, B, C and D, where A and D start groups, a click on C walks back to A and
    // stops before D, so A to C are the group. The search for the end begins after the clicked
    // button, whose own group flag would otherwise end the range at once.
    auto first = clicked;
    while (first != siblings.begin() && !starts_group(*first)) --first;
    const auto last = std::find_if(clicked + 1, siblings.end(), starts_group);
    for (auto member = first; member != last; ++member) {
      Window* radio = LookUpWindow(*member);
      // Other controls may stand between the radio buttons of a group; they are passed over.
      if (radio == nullptr || radio->kind != WindowKind::kRadio) continue;
      const int check = *member == button ? 1 : 0;
      if (radio->check == check) continue;
      radio->check = check;
      AnnounceWindowChange(*member, WindowChange::kCheck);
    }
  }
  // Sent after the checks are set, so that the dialog reads the new state.
  SendNotification(button, BN_CLICKED);
  return true;
}

bool ChooseListItem(HWND combo, int index) {
  const Window* window = InputControl(combo, IsCombo);
  if (window == nullptr || index < 0 || index >= static_cast<int>(window->items.size())) return false;
  if (!Focus(combo)) return false;
  Window* list = LookUpWindow(combo);
  // Checked again on a fresh pointer, since the focus notifications may have led to a shorter
  // list.
  if (index >= static_cast<int>(list->items.size())) return false;
  if (list->selection != index) {
    list->selection = index;
    AnnounceWindowChange(combo, WindowChange::kSelection);
  }
  SendNotification(combo, CBN_SELCHANGE);
  return true;
}

bool OpenDropDown(HWND combo) {
  if (InputControl(combo, IsCombo) == nullptr || !Focus(combo)) return false;
  SendNotification(combo, CBN_DROPDOWN);
  return true;
}

bool TypeText(HWND edit, std::string_view text) {
  if (InputControl(edit, IsEdit) == nullptr || !Focus(edit)) return false;
  // Needed even after Focus, which selects nothing when the edit already had the focus. With an
  // empty text no keystroke follows, and the old text stays, selected.
  SelectAll(edit, *LookUpWindow(edit));
  return TypeKeys(edit, text);
}

bool TypeKeys(HWND edit, std::string_view keys) {
  if (InputControl(edit, IsEdit) == nullptr || !Focus(edit)) return false;
  for (std::size_t at = 0; at < keys.size();) {
    const std::string_view key = keys.substr(at, platform::Utf8CharacterLength(keys, at));
    at += key.size();
    // Looked up for each key because the notification for the previous one may have disabled or
    // removed the edit; the remaining keys are then dropped.
    Window* window = InputControl(edit, IsEdit);
    if (window == nullptr) break;
    switch (Type(edit, *window, key)) {
      case Keystroke::kChanged:
        SendNotification(edit, EN_CHANGE);
        break;
      case Keystroke::kRefused:
        SendNotification(edit, EN_MAXTEXT);
        break;
      case Keystroke::kIgnored:
        break;
    }
  }
  return true;
}

bool PasteText(HWND edit, std::string_view text) {
  if (InputControl(edit, IsEdit) == nullptr || !Focus(edit)) return false;
  SelectAll(edit, *LookUpWindow(edit));
  return PasteOverSelection(edit, text);
}

bool PasteOverSelection(HWND edit, std::string_view text) {
  if (InputControl(edit, IsEdit) == nullptr || !Focus(edit)) return false;
  Window* window = LookUpWindow(edit);
  if ((window->style & kStyleReadOnly) != 0) return true;
  // Done before the room is measured, so lines dropped here do not cause EN_MAXTEXT.
  if ((window->style & kStyleMultiline) == 0) text = text.substr(0, text.find_first_of("\r\n"));
  const std::size_t start = std::min(static_cast<std::size_t>(window->selection_start), window->text.size());
  const std::size_t end = std::clamp(static_cast<std::size_t>(window->selection_end), start, window->text.size());
  // The room that the limit leaves beside the text that stays; a character that would pass it is
  // left out whole.
  const std::size_t kept = window->text.size() - (end - start);
  const auto limit = static_cast<std::size_t>(std::max(window->limit, 0));
  // With a limit of 10 and 8 bytes of text, 3 of them selected, 5 stay and 5 may come in. Text
  // already at or past the limit gives 0 instead of wrapping round.
  const std::size_t room = kept < limit ? limit - kept : 0;
  const std::string_view pasted = platform::Utf8Prefix(text, room);
  const bool cut = pasted.size() < text.size();
  // Pasting nothing over a selection still deletes it, which counts as a change.
  const bool changes = end > start || !pasted.empty();
  if (changes) ReplaceSelection(edit, *window, std::string(pasted));
  if (cut) SendNotification(edit, EN_MAXTEXT);
  if (changes) SendNotification(edit, EN_CHANGE);
  return true;
}

bool PlaceCaret(HWND edit, int position) {
  if (InputControl(edit, IsEdit) == nullptr || !Focus(edit)) return false;
  Window* window = LookUpWindow(edit);
  const int length = static_cast<int>(window->text.size());
  const int caret = position < 0 || position > length ? length : position;
  SelectText(edit, *window, caret, caret);
  return true;
}

bool SelectText(HWND edit, int start, int end) {
  if (InputControl(edit, IsEdit) == nullptr || !Focus(edit)) return false;
  Window* window = LookUpWindow(edit);
  const std::string& text = window->text;
  const auto boundary = [&text](int at) {
    std::size_t place = std::min(static_cast<std::size_t>(std::max(at, 0)), text.size());
    while (place > 0 && place < text.size() && (static_cast<unsigned char>(text[place]) & 0xC0) == 0x80) --place;
    // In "a\r\nb", position 2 lies between CR and LF and moves back to 1.
    if (place > 0 && place < text.size() && text[place - 1] == '\r' && text[place] == '\n') --place;
    return static_cast<int>(place);
  };
  const int from = boundary(start), to = boundary(end);
  const int first = std::min(from, to), last = std::max(from, to);
  // A selection that stays the same is not announced.
  if (window->selection_start != first || window->selection_end != last) SelectText(edit, *window, first, last);
  return true;
}

bool SetFocus(HWND control) {
  if (InputControl(control, IsFocusable) == nullptr) return false;
  return Focus(control);
}

bool KillFocus(HWND control) {
  const Window* window = LookUpWindow(control);
  // Whether the control takes input is not asked, so a hidden or disabled one can still give up
  // the focus.
  if (window == nullptr || FocusedWindow() != control) return false;
  if (const UINT code = LoseFocusCode(window->kind)) SendNotification(control, code);
  // The notification may have moved the focus on; clearing it then would take it from its new
  // owner.
  if (FocusedWindow() == control) RecordFocus(0);
  return true;
}

}  // namespace platform::input
