// SPDX-License-Identifier: Apache-2.0
// What a control's widget shows, as one value: what the window tree says it must show (StateOf) and
// what a widget does show (each widget's Read) are compared field by field by the view's tester, and
// the view brings a widget to a state with the widget's Show.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "gui/dialog_scale.h"
#include "platform/window_tree.h"

namespace gui {

struct ShownState {
  QString caption{};        // buttons, group boxes, statics
  int checked = 0;          // check boxes and radio buttons
  QString text{};           // edits, as shown: a multi-line edit's CR LF as one line break
  int selection_start = 0;  // edits: in characters of the shown text
  int selection_end = 0;
  int limit = 0;          // edits
  QStringList items{};    // combo boxes
  int selection = -1;     // combo boxes
  int spin_position = 0;  // spin controls

  bool operator==(const ShownState&) const = default;
};

// The fields of a kind that a widget shows; the others stay at their defaults on both sides.
ShownState StateOf(const platform::WindowInfo& info);

// The text of an edit as the widget shows it, and positions between the tree's bytes and the shown
// characters.
QString ShownText(const std::string& text, bool multiline);
int ShownIndex(const std::string& text, int byte, bool multiline);
int TreeIndex(const std::string& text, int shown, bool multiline);

class ControlMirror;

// A control's place on the screen: the platform's rectangle in the dialog's scale, fitted to the
// control's widget (ControlMirror::Fitted).
QRect ShownGeometry(const platform::WindowInfo& info, const DialogScale& scale, const ControlMirror& mirror);

}  // namespace gui
