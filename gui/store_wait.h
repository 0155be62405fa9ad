// SPDX-License-Identifier: Apache-2.0
// Waiting for another program's hold on the settings store, where the user sees it: a small modal
// box ("Waiting for another program to finish with the settings store PATH...") with a busy bar
// and a Cancel, which tries the store's write lock every kStoreRetryMilliseconds.
//
//   shown --the lock had (and let go at once)--> true: the caller does again what met the hold
//   shown --another failure of the store--> true: the caller meets it again and reports it
//   shown --Cancel or the close box--> false
//
// Each try waits only as long as the store's busy timeout, so the window opens its store with
// kWindowStoreBusyTimeout: a try that meets the hold gives up within a few milliseconds and the
// window repaints and answers between the tries.
#pragma once

#include <QWidget>
#include <chrono>

#include "host/settings_store.h"

namespace gui {

inline constexpr int kStoreRetryMilliseconds = 200;
inline constexpr std::chrono::milliseconds kWindowStoreBusyTimeout{5};

bool WaitForStoreLock(QWidget* parent, tarken::host::SettingsStore& store, const QString& title);

// Runs `operation` until it does not meet another program's hold on the store, waiting between
// (WaitForStoreLock); a cancelled wait throws the StoreError that the operation met.
template <class Operation>
auto WithStoreWaits(QWidget* parent, tarken::host::SettingsStore& store, const QString& title, Operation&& operation) {
  while (true) {
    try {
      return operation();
    } catch (const tarken::host::StoreError& error) {
      if (!tarken::host::IsStoreBusy(error) || !WaitForStoreLock(parent, store, title)) throw;
    }
  }
}

}  // namespace gui
