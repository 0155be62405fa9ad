// SPDX-License-Identifier: Apache-2.0
// Dialog templates, kept as text among a module's resources ("117.dlg", "OEM_UIC.dlg") and parsed
// when a dialog is made from them. One statement a line; blank lines and lines starting with "#" are
// ignored; words are separated by blanks; texts are in double quotes, with \" and \\ inside.
//
//   caption "File"                 the dialog's caption (default: none)
//   font "MS Sans Serif" 8         font name and point size (default: "MS Sans Serif" 8)
//   size 263 210                   width and height in dialog units (required)
//   style popup visible caption sysmenu modalframe
//                                  dialog styles; "hidden" makes a dialog that starts hidden
//
// and one line per control, in template order:
//
//   KIND ID "CAPTION" X Y WIDTH HEIGHT FLAG...
//
// KIND is push, checkbox, radio, groupbox, static, icon, edit or combo; ID is the control id, -1 for
// none; position and size are in dialog units. FLAGs, each allowed where it means something:
//   any control:    group tabstop hidden disabled border vscroll hscroll
//   push:           default
//   checkbox/radio: auto
//   static:         right center
//   edit:           password multiline autohscroll autovscroll wantreturn number readonly limit=N
//   combo:          dropdown (an edit field instead of a drop-down list only)
//   icon:           icon=N (the icon resource shown)
// A combo box's height includes its dropped-down list, as the old templates gave it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/window_kind.h"

namespace platform {

struct ControlTemplate {
  WindowKind kind = WindowKind::kStatic;
  int id = -1;  // -1 for a control without an id
  std::string caption;
  int x = 0;  // position and size in dialog units
  int y = 0;
  int width = 0;
  int height = 0;
  uint32_t style = 0;  // WindowStyle bits
  bool visible = true;
  bool enabled = true;
  int limit = 0;  // edit: the text limit to start with, 0 for the platform's default
  int icon = 0;   // icon: the icon resource id, 0 for none
};

struct DialogTemplate {
  std::string caption;
  std::string font_name = "MS Sans Serif";
  int font_size = 8;
  int width = 0;  // dialog units
  int height = 0;
  uint32_t style = 0;  // WindowStyle bits
  bool visible = true;
  std::vector<ControlTemplate> controls;
};

// Parses a template; on a fault returns nothing and, when `error` is given, "line N: what".
TARKEN_API std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error = nullptr);

}  // namespace platform
