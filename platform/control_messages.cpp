// SPDX-License-Identifier: Apache-2.0
#include "platform/control_messages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/window_messages.h"
#include "platform/window_object.h"

namespace platform {
namespace {

// Answers the check, list and edit messages of a control by reading or changing the Window record
// behind its handle. HandleControlMessage looks the record up once and passes it to a small
// function per message; for combo and edit messages it tests the control's kind first, while the
// two check functions test it themselves. A function that announces a change writes the record
// first, so whoever is told finds the new state. A combo box keeps items and item_data in step,
// one data value per entry, and its selection is -1 when nothing is selected.
LRESULT GetCheck(const Window& window) {
  return window.kind == WindowKind::kCheckbox || window.kind == WindowKind::kRadio ? window.check : 0;
}

LRESULT SetCheck(HWND handle, Window& window, WPARAM state) {
  if (window.kind != WindowKind::kCheckbox && window.kind != WindowKind::kRadio) return 0;
  // Two-state buttons: any state other than 0 shows as checked.
  const int check = state != 0 ? 1 : 0;
  // A repeated state is not announced: on a cleared box, state 1 is announced, and a following
  // state 2, which also maps to 1, is not.
  if (window.check == check) return 0;
  window.check = check;
  AnnounceWindowChange(handle, WindowChange::kCheck);
  return 0;
}

LRESULT AddString(HWND handle, Window& window, LPARAM text) {
  const char* entry = reinterpret_cast<const char*>(text);
  if (entry == nullptr) return CB_ERR;
  window.items.emplace_back(entry);
  // Keeps item_data as long as items; without it CB_GETITEMDATA on the new entry would read past
  // the end.
  window.item_data.push_back(0);
  AnnounceWindowChange(handle, WindowChange::kItems);
  return static_cast<LRESULT>(window.items.size() - 1);
}

LRESULT ResetContent(HWND handle, Window& window) {
  // Read before the reset below overwrites it, so that the second announcement goes out only when
  // a selection was really lost.
  const bool had_selection = window.selection != -1;
  window.items.clear();
  window.item_data.clear();
  window.selection = -1;
  AnnounceWindowChange(handle, WindowChange::kItems);
  if (had_selection) AnnounceWindowChange(handle, WindowChange::kSelection);
  return 0;
}

// An index that the list does not hold (-1 among them) leaves it without a selection.
LRESULT SetCurrentSelection(HWND handle, Window& window, WPARAM wparam) {
  // Only the low 16 bits count, read as signed: 0xFFFF becomes -1 and clears the selection.
  const int index = static_cast<int16_t>(wparam);
  const bool held = index >= 0 && index < static_cast<int>(window.items.size());
  const int selection = held ? index : -1;
  if (window.selection != selection) {
    window.selection = selection;
    AnnounceWindowChange(handle, WindowChange::kSelection);
  }
  // Clearing with -1 also answers CB_ERR, although the selection has been removed as asked.
  return held ? index : CB_ERR;
}

bool HoldsEntry(const Window& window, WPARAM wparam) {
  const int index = static_cast<int16_t>(wparam);
  return index >= 0 && index < static_cast<int>(window.items.size());
}

LRESULT GetEntryText(const Window& window, WPARAM wparam, LPARAM lparam) {
  char* buffer = reinterpret_cast<char*>(lparam);
  if (!HoldsEntry(window, wparam) || buffer == nullptr) return CB_ERR;
  const std::string& entry = window.items[wparam];
  // The extra byte is the terminating zero. No buffer size is passed in, so the caller must
  // provide the CB_GETLBTEXTLEN answer plus one: 5 bytes for "Dual", for which the answer is 4.
  std::memcpy(buffer, entry.c_str(), entry.size() + 1);
  return static_cast<LRESULT>(entry.size());
}

LRESULT GetEntryLength(const Window& window, WPARAM wparam) {
  return HoldsEntry(window, wparam) ? static_cast<LRESULT>(window.items[wparam].size()) : CB_ERR;
}

LRESULT GetEntryData(const Window& window, WPARAM wparam) {
  return HoldsEntry(window, wparam) ? static_cast<LRESULT>(window.item_data[wparam]) : CB_ERR;
}

// The value is 32 bits wide, as the old platform kept it.
LRESULT SetEntryData(Window& window, WPARAM wparam, LPARAM lparam) {
  if (!HoldsEntry(window, wparam)) return CB_ERR;
  window.item_data[wparam] = static_cast<DWORD>(lparam);
  return TRUE;
}

LRESULT LimitText(HWND handle, Window& window, WPARAM wparam) {
  // Only the limit is stored; the text already in the control is not shortened here.
  window.limit = wparam == 0 ? kLargestEditLimit : wparam;
  AnnounceWindowChange(handle, WindowChange::kLimit);
  return 0;
}

// lParam carries the start in its low word and the end in its high word. A start of 0xFFFF removes
// the selection and leaves the caret where the selection ended; an end of 0xFFFF means the end of
// the text.
LRESULT SetSelection(HWND handle, Window& window, LPARAM lparam) {
  const int length = static_cast<int>(window.text.size());
  int start = LOWORD(lparam);
  int end = HIWORD(lparam);
  // Tested before the end, so 0xFFFF in both words removes the selection instead of stretching it
  // to the end of the text.
  if (start == 0xFFFF) {
    start = end = window.selection_end;
  } else if (end == 0xFFFF) {
    end = length;
  }
  // Both ends are clamped before they are put in order: with 5 characters, start 9 and end 2
  // become 5 and 2, then 2 and 5.
  start = std::min(start, length);
  end = std::min(end, length);
  if (start > end) std::swap(start, end);
  window.selection_start = start;
  window.selection_end = end;
  AnnounceWindowChange(handle, WindowChange::kTextSelection);
  return TRUE;
}

// wParam stops at the 16-bit integers that lParam points at; no stops restores the default.
LRESULT SetTabStops(HWND handle, Window& window, WPARAM count, LPARAM lparam) {
  const int16_t* stops = reinterpret_cast<const int16_t*>(lparam);
  if ((window.style & kStyleMultiline) == 0 || (count > 0 && stops == nullptr)) return FALSE;
  // A count of 0 assigns an empty range, which clears the stops even when lParam is null.
  window.tab_stops.assign(stops, stops + count);
  AnnounceWindowChange(handle, WindowChange::kTabStops);
  return TRUE;
}

}  // namespace

// The message also decides the answer for a wrong kind: CB_ERR for a combo box message, 0 or FALSE
// for an edit message. A handle without a window gets 0 for every message, list messages included.
LRESULT HandleControlMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* window = LookUpWindow(control);
  if (window == nullptr) return 0;
  const bool is_combo = window->kind == WindowKind::kCombo;
  const bool is_edit = window->kind == WindowKind::kEdit;
  switch (message) {
    case BM_GETCHECK:
      return GetCheck(*window);
    case BM_SETCHECK:
      return SetCheck(control, *window, wparam);
    case CB_ADDSTRING:
      return is_combo ? AddString(control, *window, lparam) : CB_ERR;
    case CB_GETCOUNT:
      return is_combo ? static_cast<LRESULT>(window->items.size()) : CB_ERR;
    case CB_GETCURSEL:
      return is_combo && window->selection >= 0 ? window->selection : CB_ERR;
    case CB_RESETCONTENT:
      return is_combo ? ResetContent(control, *window) : CB_ERR;
    case CB_SETCURSEL:
      return is_combo ? SetCurrentSelection(control, *window, wparam) : CB_ERR;
    case CB_GETLBTEXT:
      return is_combo ? GetEntryText(*window, wparam, lparam) : CB_ERR;
    case CB_GETLBTEXTLEN:
      return is_combo ? GetEntryLength(*window, wparam) : CB_ERR;
    case CB_GETITEMDATA:
      return is_combo ? GetEntryData(*window, wparam) : CB_ERR;
    case CB_SETITEMDATA:
      return is_combo ? SetEntryData(*window, wparam, lparam) : CB_ERR;
    case EM_LIMITTEXT:
      return is_edit ? LimitText(control, *window, wparam) : 0;
    case EM_SETSEL:
      return is_edit ? SetSelection(control, *window, lparam) : 0;
    case EM_SETTABSTOPS:
      return is_edit ? SetTabStops(control, *window, wparam, lparam) : FALSE;
    default:
      return 0;
  }
}

}  // namespace platform
