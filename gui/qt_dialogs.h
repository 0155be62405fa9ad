// SPDX-License-Identifier: Apache-2.0
// The platform's message boxes and modal dialogs on screen. While installed, a message box is a Qt
// message box and a modal dialog a Qt dialog box that mirrors the dialog (window_view.h) and runs
// until the dialog ends or the user closes the box, which the platform takes as the dialog's close
// box (IDCANCEL).
//
//   DialogBoxParam --> the driver's Run: the box made and shown, Qt's loop runs
//   EndDialog (the dialog hidden) or the box closed --> the loop ends, the dialog no longer mirrored
#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/window_view.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"

namespace gui {

class QtMessageBoxes final : public platform::MessageBoxPresenter {
 public:
  // The boxes open over `owner`'s window (may be null).
  explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
  int Present(HWND owner, const char* text, const char* caption, UINT style) override;

 private:
  QPointer<QWidget> owner_;
};

class QtModalDialogs final : public platform::ModalDialogDriver {
 public:
  QtModalDialogs(WindowView& view, QWidget* owner = nullptr) : view_(view), owner_(owner) {}
  void Run(HWND dialog) override;

 private:
  WindowView& view_;
  QPointer<QWidget> owner_;
};

// Installs the presenter and the driver for as long as it lives, and puts back what they replaced.
class ScreenDialogs {
 public:
  ScreenDialogs(WindowView& view, QWidget* owner);
  ~ScreenDialogs();
  ScreenDialogs(const ScreenDialogs&) = delete;
  ScreenDialogs& operator=(const ScreenDialogs&) = delete;

 private:
  QtMessageBoxes message_boxes_;
  QtModalDialogs modal_dialogs_;
  platform::ScopedMessageBoxPresenter message_boxes_shown_;
  platform::ModalDialogDriver* previous_driver_;
};

}  // namespace gui
