// SPDX-License-Identifier: Apache-2.0
#include "gui/qt_dialogs.h"

#include <QDialog>
#include <QMessageBox>
#include <optional>

#include "platform/window_tree.h"

namespace gui {

// Answers the platform's requests for message boxes and modal dialogs with blocking Qt boxes. A
// message box returns IDOK however it was closed. A modal dialog is mirrored, watched for its end
// while the box's own event loop runs, and then dropped from the view.
int QtMessageBoxes::Present(HWND, const char* text, const char* caption, UINT style) {
  QMessageBox box((style & MB_ICONSTOP) != 0 ? QMessageBox::Critical : QMessageBox::Information,
                  QString::fromUtf8(caption != nullptr ? caption : ""), QString::fromUtf8(text != nullptr ? text : ""),
                  QMessageBox::Ok, owner_);
  box.exec();
  return IDOK;
}

void QtModalDialogs::Run(HWND dialog) {
  const std::optional<platform::WindowInfo> info = platform::DescribeWindow(dialog);
  if (!info) return;
  QDialog box(owner_);
  box.setWindowTitle(QString::fromStdString(info->caption));
  box.setObjectName(QStringLiteral("modal-dialog"));
  QWidget* page = view_.Mirror(dialog, &box);
  if (page == nullptr) return;
  // The mirrored page has a fixed layout, so the box takes its size.
  box.setFixedSize(page->size());
  // EndDialog hides the dialog, and the box ends with it.
  const WindowView::Subscription ending = view_.Subscribe([&box, dialog](HWND window, platform::WindowChange change) {
    if (window != dialog) return;
    const bool ended = change == platform::WindowChange::kDestroyed ||
                       (change == platform::WindowChange::kVisible && !IsWindowVisible(dialog));
    if (ended) box.done(QDialog::Accepted);
  });
  // A dialog hidden before this point has sent its last change already, and nothing would then end
  // the loop.
  if (IsWindowVisible(dialog)) box.exec();
  view_.Forget(dialog);
}

// The presenter and the driver are installed as the last members, after the objects they point to
// exist.
ScreenDialogs::ScreenDialogs(WindowView& view, QWidget* owner)
    : message_boxes_(owner),
      modal_dialogs_(view, owner),
      message_boxes_shown_(message_boxes_),
      previous_driver_(platform::SetModalDialogDriver(&modal_dialogs_)) {}

// The driver is put back here, the presenter after it by message_boxes_shown_.
ScreenDialogs::~ScreenDialogs() { platform::SetModalDialogDriver(previous_driver_); }

}  // namespace gui
