// SPDX-License-Identifier: Apache-2.0
// Observers of the window tree: one removed, and deleted, while a change goes round is not told of
// it; one added meanwhile hears the next change; an observer that changes the tree from inside a
// notification is a programming error.
#include "platform/window_observer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dialog_items.h"
#include "platform/window_tree.h"
#include "tests/platform/dialog_recorder.h"

namespace {

using dialog_test::RecordingObserver;
using dialog_test::ScopedDialog;
using platform::WindowChange;

constexpr const char* kTemplate =
    "size 100 50\n"
    "checkbox 201 \"Check\" 10 10 50 10 auto\n"
    "push 301 \"Go\" 10 30 50 14\n";

// On each change, removes one observer, deletes another (its destructor removes it) and adds a
// third, if it has them.
class Meddler : public platform::WindowObserver {
 public:
  Meddler() { platform::AddWindowObserver(this); }
  ~Meddler() override { platform::RemoveWindowObserver(this); }
  void OnWindowChanged(HWND, WindowChange) override {
    ++told;
    if (removed != nullptr) platform::RemoveWindowObserver(removed);
    deleted.reset();
    if (newcomer != nullptr) platform::AddWindowObserver(newcomer);
  }
  int told = 0;
  platform::WindowObserver* removed = nullptr;
  std::unique_ptr<RecordingObserver> deleted;
  platform::WindowObserver* newcomer = nullptr;
};

class WindowObserverTest : public dialog_test::DialogTest {};

TEST_F(WindowObserverTest, AnObserverRemovedDuringAChangeIsNotToldOfIt) {
  ScopedDialog dialog(kTemplate);
  Meddler meddler;
  // Both come after the meddler, so they go before their turn.
  RecordingObserver removed;
  meddler.removed = &removed;
  meddler.deleted = std::make_unique<RecordingObserver>();  // a call to it would be a use after free
  RecordingObserver later;                                  // after them: its turn must not be skipped
  RecordingObserver newcomer;
  platform::RemoveWindowObserver(&newcomer);
  meddler.newcomer = &newcomer;

  EXPECT_TRUE(EnableWindow(dialog.item(201), FALSE) == FALSE);
  EXPECT_EQ(meddler.told, 1);
  EXPECT_TRUE(removed.changes.empty());
  ASSERT_EQ(later.changes.size(), 1u);
  EXPECT_EQ(later.changes[0], (RecordingObserver::Change{dialog.item(201), WindowChange::kEnabled}));
  EXPECT_TRUE(newcomer.changes.empty()) << "added during the change, told from the next one";

  ShowWindow(dialog.item(301), SW_HIDE);
  EXPECT_EQ(meddler.told, 2);
  EXPECT_EQ(later.changes.size(), 2u);
  ASSERT_EQ(newcomer.changes.size(), 1u);
  EXPECT_EQ(newcomer.changes[0], (RecordingObserver::Change{dialog.item(301), WindowChange::kVisible}));
}

TEST_F(WindowObserverTest, AnObserverThatRemovesItselfHearsNoMore) {
  ScopedDialog dialog(kTemplate);
  struct Once : RecordingObserver {
    void OnWindowChanged(HWND window, WindowChange change) override {
      RecordingObserver::OnWindowChanged(window, change);
      platform::RemoveWindowObserver(this);
    }
  } once;
  RecordingObserver after;
  CheckDlgButton(dialog.handle(), 201, 1);
  CheckDlgButton(dialog.handle(), 201, 0);
  EXPECT_EQ(once.changes.size(), 1u);
  EXPECT_EQ(after.changes.size(), 2u);
}

#ifndef NDEBUG
TEST_F(WindowObserverTest, ChangingTheTreeFromANotificationIsAProgrammingError) {
  ScopedDialog dialog(kTemplate);
  struct Changer : platform::WindowObserver {
    void OnWindowChanged(HWND window, WindowChange change) override {
      if (change == WindowChange::kEnabled) ShowWindow(window, SW_HIDE);
    }
  };
  EXPECT_DEATH(
      {
        Changer changer;
        platform::AddWindowObserver(&changer);
        EnableWindow(dialog.item(201), FALSE);
      },
      "changed the window tree");
}
#endif

}  // namespace
