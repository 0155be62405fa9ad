// SPDX-License-Identifier: Apache-2.0
#include "gui/shown_state.h"

#include <algorithm>

#include "gui/control_widgets.h"

#include "platform/spin_control.h"
#include "platform/window_kind.h"
#include "platform/window_messages.h"

namespace gui {

using platform::WindowKind;

// Turns the platform's record of a control into what its Qt widget must show, and converts
// positions between the tree's UTF-8 bytes and the UTF-16 units of the shown string. Text and
// positions all go through ShownText, so they agree on line breaks: a multi-line CR LF counts as
// one unit, while a single-line text keeps both. StateOf builds on these for edits.
QString ShownText(const std::string& text, bool multiline) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (multiline) shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// Measures the shown form of the bytes before the position, after clamping it to 0..size. In
// multi-line "A\r\nB", byte 3 gives the prefix "A\r\n", shown as "A\n", so the result is 2.
int ShownIndex(const std::string& text, int byte, bool multiline) {
  const std::size_t length = std::min(static_cast<std::size_t>(std::max(byte, 0)), text.size());
  return static_cast<int>(ShownText(text.substr(0, length), multiline).size());
}

// Goes the other way by restoring CR LF before counting bytes: position 2 in the shown "A\nB"
// gives "A\r\n", byte 3. A negative position counts as 0, one past the end as the whole text.
int TreeIndex(const std::string& text, int shown, bool multiline) {
  QString prefix = ShownText(text, multiline).left(std::max(shown, 0));
  if (multiline) prefix.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return static_cast<int>(prefix.toUtf8().size());
}

ShownState StateOf(const platform::WindowInfo& info) {
  ShownState state;
  switch (info.kind) {
    case WindowKind::kPush:
    case WindowKind::kGroupBox:
    case WindowKind::kStatic:
      state.caption = QString::fromStdString(info.caption);
      break;
    case WindowKind::kCheckbox:
    case WindowKind::kRadio:
      state.caption = QString::fromStdString(info.caption);
      state.checked = info.checked;
      break;
    case WindowKind::kEdit: {
      const bool multiline = (info.style & platform::kStyleMultiline) != 0;
      state.text = ShownText(info.text, multiline);
      state.selection_start = ShownIndex(info.text, info.selection_start, multiline);
      state.selection_end = ShownIndex(info.text, info.selection_end, multiline);
      state.limit = info.limit;
      break;
    }
    case WindowKind::kCombo:
      for (const std::string& item : info.items) state.items.append(QString::fromStdString(item));
      state.selection = info.selection;
      break;
    case WindowKind::kSpin: {
      // The position is the low word alone and is signed: a low word of 0xFFFB must read as -5,
      // not 65531.
      const auto position = static_cast<DWORD>(SendMessage(info.handle, UDM_GETPOS, 0, 0));
      state.spin_position = static_cast<int16_t>(LOWORD(position));
      break;
    }
    case WindowKind::kIcon:
    case WindowKind::kDialog:
    case WindowKind::kSheet:
      break;
  }
  return state;
}

QRect ShownGeometry(const platform::WindowInfo& info, const DialogScale& scale, const ControlMirror& mirror) {
  return mirror.Fitted(scale.Map(info.rect));
}

}  // namespace gui
