// SPDX-License-Identifier: Apache-2.0
// The window tree on screen: a passive view that mirrors dialogs of the platform's window tree as Qt
// widgets, one widget a window, and forwards the user's gestures on them to the platform's user
// input (user_input.h). A widget shows what the tree holds and nothing else: the view brings it
// up to date only from the tree's announcements (window_observer.h), and no gesture changes a
// widget's state directly; what the platform makes of a gesture comes back as announcements.
//
//   Mirror(dialog) --> the dialog's widget and its controls' widgets, each as the tree shows it
//   announcement for a mirrored window --> its widget updated (kCreated: a widget for a new
//     control of a mirrored dialog; kDestroyed: the widget hidden and deleted, no longer mirrored)
//   Forget(dialog) --> the dialog and its controls no longer mirrored; their widgets stay
//
// Focus: the platform moves the focus only by the user's input. The widgets forward the focus
// changes that come of the user's mouse, keys, shortcuts and activating a window, but not those
// that Qt makes of its own accord: while the view updates widgets, while a QuietFocus lives (a
// page's tab switched), when a window goes inactive or a popup opens.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/dialog_scale.h"
#include "platform/types.h"
#include "platform/window_observer.h"
#include "platform/window_tree.h"

namespace gui {

class WindowView final : public platform::WindowObserver {
 public:
  WindowView();
  ~WindowView() override;
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  // Makes the widget of a dialog of the tree, with a widget for each of its controls, as a child
  // of `parent`; the caller places it. Null when the window is no dialog. Each edit and list is
  // labelled for screen readers by its caption (control_captions.h), which is its label's buddy.
  QWidget* Mirror(HWND dialog, QWidget* parent);
  // Letters that the mnemonics chosen for the controls of dialogs mirrored from now on leave free
  // (the window's own buttons). Captions keep a mnemonic of their own; buttons and the statics
  // that name a field that have none get one, unique on their dialog (ChooseMnemonics).
  void TakeMnemonics(QString letters) { taken_mnemonics_ = std::move(letters); }
  // The caption of a field that no static of its dialog names (by the field's control id), which
  // screen readers then say for it; empty for none. Told for the dialogs mirrored from now on.
  using FieldCaption = std::function<QString(HWND dialog, int control)>;
  void NameUncaptionedFields(FieldCaption caption) { field_captions_ = std::move(caption); }
  // Stops mirroring the dialog and its controls; whoever owns their widgets deletes them.
  void Forget(HWND dialog);

  // The mirrored window's widget, null for none; the window a widget mirrors, 0 for none.
  QWidget* WidgetOf(HWND window) const;
  HWND WindowOf(const QWidget* widget) const;
  // The mirrored windows, dialogs before their controls.
  std::vector<HWND> Mirrored() const;
  // The scale of the mirrored window's dialog; null for a window that is not mirrored.
  const DialogScale* ScaleOf(HWND window) const;

  // Told after the view has mirrored each announcement, also of windows it does not mirror (the
  // sheet's kSheetChanged), in the order they subscribed.
  using Listener = std::function<void(HWND window, platform::WindowChange change)>;
  // A listener's hold on the view: the listener is told until its subscription ends (destroyed,
  // reset or assigned over), also when that happens during an announcement, which then skips it;
  // a listener subscribed during an announcement is told from the next one on. A subscription may
  // outlive the view.
  class Subscription {
   public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    void reset();

   private:
    friend class WindowView;
    struct Table;
    Subscription(std::weak_ptr<Table> table, int number) : table_(std::move(table)), number_(number) {}
    std::weak_ptr<Table> table_;
    int number_ = 0;
  };
  [[nodiscard]] Subscription Subscribe(Listener listener);

  // Holds back the forwarding of focus changes for as long as it lives.
  class QuietFocus {
   public:
    explicit QuietFocus(WindowView& view) : view_(view) { ++view_.quiet_; }
    ~QuietFocus() { --view_.quiet_; }
    QuietFocus(const QuietFocus&) = delete;
    QuietFocus& operator=(const QuietFocus&) = delete;

   private:
    WindowView& view_;
  };

  // While it lives, the control's widget leads the tree: the widget's own editing (Qt's) goes to
  // the platform as gestures, and the view does not take the widget back through the states the
  // tree passes on the way; once it ends, the widget shows what the tree holds (where the platform
  // took less than the widget had, the tree's text). The view's tester skips a leading widget.
  class Leading {
   public:
    Leading(WindowView& view, HWND control) : view_(view), control_(control), previous_(view.leading_) {
      view_.leading_ = control;
    }
    ~Leading() {
      view_.leading_ = previous_;
      view_.Refresh(control_);
    }
    Leading(const Leading&) = delete;
    Leading& operator=(const Leading&) = delete;

   private:
    WindowView& view_;
    HWND control_;
    HWND previous_;
  };
  bool Leads(HWND control) const { return control != 0 && leading_ == control; }

  // For the widgets: a focus change of a control's widget, and a control to read again after a
  // gesture on it.
  void FocusIn(HWND control, Qt::FocusReason reason);
  void FocusOut(HWND control, Qt::FocusReason reason);
  void Refresh(HWND control);

  void OnWindowChanged(HWND window, platform::WindowChange change) override;

 private:
  struct Entry {
    QPointer<QWidget> widget;
    HWND dialog = 0;  // the window itself for a dialog
  };

  QWidget* MakeWidget(HWND window, HWND dialog, QWidget* parent);
  void ChooseMnemonicsFor(const std::vector<QWidget*>& controls, const std::map<HWND, HWND>& captions);
  // Each edit and list its label for screen readers: the caption that names it (captions), else
  // the one that field_captions_ gives.
  void LabelFields(HWND dialog, QWidget* dialog_widget, const std::vector<platform::WindowInfo>& controls,
                   const std::map<HWND, HWND>& captions);
  void Sync(HWND window);
  bool ForwardsFocus(Qt::FocusReason reason, bool gaining) const;

  std::map<HWND, Entry> entries_;
  std::vector<HWND> order_;  // creation order, for Mirrored()
  std::map<HWND, std::unique_ptr<DialogScale>> scales_;
  std::shared_ptr<Subscription::Table> listeners_;
  int quiet_ = 0;
  HWND leading_ = 0;
  QString taken_mnemonics_;
  FieldCaption field_captions_;
};

}  // namespace gui
