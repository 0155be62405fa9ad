// SPDX-License-Identifier: Apache-2.0
// What a window is (a dialog, a sheet, or one of the control kinds) and the style flags that refine
// it. Dialog templates name kinds and flags by the same words that enumeration reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace platform {

enum class WindowKind : uint8_t {
  kDialog,
  kSheet,
  kPush,
  kCheckbox,
  kRadio,
  kGroupBox,
  kStatic,
  kIcon,
  kEdit,
  kCombo,
  kSpin,  // made by CreateUpDownControl (spin_control.h), not by templates
};

// "dialog", "sheet", "push", "checkbox", "radio", "groupbox", "static", "icon", "edit", "combo", "spin".
TARKEN_API std::string_view WindowKindName(WindowKind kind);
// The kind of that name; only the control kinds that templates make are named in them, so
// `dialog`, `sheet` and `spin` are not found here.
TARKEN_API std::optional<WindowKind> ControlKindNamed(std::string_view name);

inline bool IsButtonKind(WindowKind kind) {
  return kind == WindowKind::kPush || kind == WindowKind::kCheckbox || kind == WindowKind::kRadio;
}

// Style flags, one bit each. Flags that change behaviour say so; the others are kept for views.
enum WindowStyle : uint32_t {
  kStyleGroup = 1u << 0,  // starts a group (radio groups run to the next control with it)
  kStyleTabStop = 1u << 1,
  kStyleBorder = 1u << 2,
  kStyleVScroll = 1u << 3,
  kStyleHScroll = 1u << 4,
  kStyleAuto = 1u << 5,        // check box toggles, radio button checks itself, on a click
  kStyleDefault = 1u << 6,     // the default push button
  kStyleRight = 1u << 7,       // right-aligned static text
  kStyleCenter = 1u << 8,      // centred static text
  kStylePassword = 1u << 9,    // edit shows a mask character for each character
  kStyleMultiline = 1u << 10,  // edit holds several lines
  kStyleAutoHScroll = 1u << 11,
  kStyleAutoVScroll = 1u << 12,
  kStyleWantReturn = 1u << 13,  // multi-line edit: Enter starts a new line
  kStyleNumber = 1u << 14,      // edit takes only digits from the keyboard
  kStyleReadOnly = 1u << 15,    // edit takes no input
  kStyleDropDown = 1u << 16,    // combo box with an edit field instead of a drop-down list only
  // Dialog styles.
  kStylePopup = 1u << 20,
  kStyleChild = 1u << 21,
  kStyleCaption = 1u << 22,
  kStyleSysMenu = 1u << 23,
  kStyleModalFrame = 1u << 24,
};

}  // namespace platform
