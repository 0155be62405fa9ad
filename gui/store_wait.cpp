// SPDX-License-Identifier: Apache-2.0
#include "gui/store_wait.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace gui {

// Runs a modal box whose event loop drives a timer that probes the store's write lock, and returns
// without holding that lock, so another program may take it before the caller's next try, which is
// why WithStoreWaits loops.
bool WaitForStoreLock(QWidget* parent, tarken::host::SettingsStore& store, const QString& title) {
  QDialog waiting(parent);
  waiting.setObjectName(QStringLiteral("waiting-for-store"));
  waiting.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&waiting);
  auto* text = new QLabel(QStringLiteral("Waiting for another program to finish with the settings store %1...")
                              .arg(QString::fromStdString(store.path())),
                          &waiting);
  text->setWordWrap(true);
  auto* busy = new QProgressBar(&waiting);
  // Equal bounds of zero give a busy bar with no percentage, as the wait has no known length.
  busy->setRange(0, 0);
  auto* cancel = new QDialogButtonBox(QDialogButtonBox::Cancel, &waiting);
  cancel->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
  layout->addWidget(text);
  layout->addWidget(busy);
  layout->addWidget(cancel);
  QObject::connect(cancel, &QDialogButtonBox::rejected, &waiting, &QDialog::reject);
  QTimer retry;
  retry.setInterval(kStoreRetryMilliseconds);
  QObject::connect(&retry, &QTimer::timeout, &waiting, [&store, &waiting] {
    try {
      // accept() ends exec() only after this handler returns, so the probe is destroyed, and its
      // lock let go, before the caller tries again.
      const tarken::host::WriteTransaction probe(store);
      waiting.accept();
    } catch (const tarken::host::StoreError& error) {
      // A busy store leaves the box open for the next tick.
      if (!tarken::host::IsStoreBusy(error)) waiting.accept();
    }
  });
  retry.start();
  return waiting.exec() == QDialog::Accepted;
}

}  // namespace gui
