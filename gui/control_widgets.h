// The widgets that stand for the tree's controls: one Qt widget class a control kind, each showing a
// ShownState and forwarding the user's gestures on it to the platform's user input. No widget
// changes what it shows of its own accord: a click, a keystroke, a choice in a list go to the
// platform, and the view shows what the platform made of them.
#pragma once

#include <QWidget>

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

}  // namespace gui
