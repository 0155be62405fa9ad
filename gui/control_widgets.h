// SPDX-License-Identifier: Apache-2.0
// The widgets that stand for the tree's controls: one Qt widget class a control kind, each showing a
// ShownState and forwarding the user's gestures on it to the platform's user input. No widget
// changes what it shows of its own accord: a click, a keystroke, a choice in a list go to the
// platform, and the view shows what the platform made of them.
#pragma once

#include <QWidget>
#include <vector>

#include "gui/dialog_scale.h"
#include "gui/shown_state.h"
#include "platform/window_tree.h"

namespace gui {

class WindowView;

// The kind's side of a control's widget.
class ControlMirror {
 public:
  virtual ~ControlMirror() = default;
  virtual ShownState Read() const = 0;
  virtual void Show(const ShownState& state) = 0;
  // The widget's place, given its template's: a closed combo box is as high as its field (its list
  // drops below it), a one-line caption as wide as its text (its alignment keeps its anchor).
  virtual QRect Fitted(const QRect& place) const { return place; }
};

// A new widget for the control, as a child of `parent` (its dialog's widget), in the dialog's
// scale. It is also a ControlMirror.
QWidget* MakeControlWidget(WindowView& view, const platform::WindowInfo& info, const DialogScale& scale,
                           QWidget* parent);

inline ControlMirror* MirrorOf(QWidget* widget) { return dynamic_cast<ControlMirror*>(widget); }
inline const ControlMirror* MirrorOf(const QWidget* widget) { return dynamic_cast<const ControlMirror*>(widget); }

// Whether a static's caption marks a mnemonic with "&" ("&&" shows one "&").
bool HasMnemonic(const QString& caption);

// The mnemonic that the window chose for a control whose caption has none: the place in the
// caption before which the widget shows "&", kept with the widget; -1 for none. The widget shows
// the caption with it and reads back the caption without it, as the tree holds it.
void SetChosenMnemonic(QWidget* widget, int place);
QString WithChosenMnemonic(const QWidget* widget, const QString& caption);
QString WithoutChosenMnemonic(const QWidget* widget, const QString& shown);

// Picks for each caption a letter that no other caption of the list and none of `taken` uses,
// the first letter of a word where it can: the place of the letter in each caption, -1 where none
// is left or the caption has a mnemonic of its own (whose letter is taken too).
std::vector<int> ChooseMnemonics(const std::vector<QString>& captions, const QString& taken);

}  // namespace gui
