// SPDX-License-Identifier: Apache-2.0
#include "host/printer_settings.h"

#include <gtest/gtest.h>

#include "tests/host/store_test_support.h"

namespace tarken::host {
namespace {

using testing::SqliteShell;
using testing::TestFolder;
using testing::ValueOf;

// Checks the layer that keeps one printer's unsaved values in memory over a snapshot of what the
// store holds. Two connections are opened on one file: one usually backs the settings under test,
// the other plays an outside process and shows what has really reached the file. A value given to
// Set shows at once in Get, but the outside view sees it only after Commit. Members are built in
// declaration order, so the folder exists before either connection opens and outlives both.
class PrinterSettingsTest : public ::testing::Test {
 protected:
  TestFolder folder_;
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(folder_.File("settings.db"));
  // Another process's view of the same file.
  std::unique_ptr<SettingsStore> other_process_ = SettingsStore::Open(folder_.File("settings.db"));
};

TEST_F(PrinterSettingsTest, PendingValuesShowOverCommittedOnesUntilCommitted) {
  store_->Commit("P", {{4305, 7}, {4306, 8}});
  PrinterSettings settings(*store_, "P");
  // Get turns a missing key into 0, while ValueOf gives nullopt for it, so only ValueOf can tell
  // an absent key from a stored zero.
  EXPECT_EQ(settings.Get(4301), 0u);
  EXPECT_EQ(settings.Get(4305), 7u);

  settings.Set(4301, 12345);
  settings.Set(4305, 9);
  settings.Set(4305, 10);
  EXPECT_EQ(settings.Get(4301), 12345u);
  EXPECT_EQ(settings.Get(4305), 10u);
  EXPECT_EQ(settings.Get(4306), 8u);
  EXPECT_EQ(ValueOf(*other_process_, "P", 4301), std::nullopt);
  EXPECT_EQ(ValueOf(*other_process_, "P", 4305), 7u);

  settings.Commit();
  EXPECT_EQ(ValueOf(*other_process_, "P", 4301), 12345u);
  EXPECT_EQ(ValueOf(*other_process_, "P", 4305), 10u);
  EXPECT_EQ(ValueOf(*other_process_, "P", 4306), 8u);
  // Nothing is left pending: a later revert keeps what was committed.
  settings.Revert();
  EXPECT_EQ(settings.Get(4305), 10u);
}

TEST_F(PrinterSettingsTest, RevertDropsPendingValuesAndLeavesTheStoreAlone) {
  store_->Commit("P", {{4305, 7}});
  PrinterSettings settings(*store_, "P");
  settings.Set(4305, 9);
  settings.Set(4310, 1);
  settings.Revert();
  EXPECT_EQ(settings.Get(4305), 7u);
  EXPECT_EQ(settings.Get(4310), 0u);
  // With nothing pending after the revert, this commit must not write: 4310 stays absent instead
  // of being stored as 0.
  settings.Commit();
  EXPECT_EQ(ValueOf(*other_process_, "P", 4305), 7u);
  EXPECT_EQ(ValueOf(*other_process_, "P", 4310), std::nullopt);
}

TEST_F(PrinterSettingsTest, SessionsSeeEachOthersCommitsWholeAfterARefreshAndOnlyForTheirPrinter) {
  store_->Commit("P", {{4305, 1}, {4306, 1}});
  PrinterSettings first(*store_, "P");
  PrinterSettings second(*other_process_, "P");
  PrinterSettings elsewhere(*other_process_, "Q");
  // Reading before the other session commits makes sure this one holds a snapshot of the older
  // state; otherwise 4306 could already read 5 below.
  EXPECT_EQ(second.Get(4305), 1u);
  first.Set(4305, 5);
  first.Set(4306, 5);
  first.Commit();
  // The snapshot holds one commit whole: the record a reader began with, to its last slot.
  EXPECT_EQ(second.Get(4306), 1u);
  second.Refresh();
  EXPECT_EQ(second.Get(4305), 5u);
  EXPECT_EQ(second.Get(4306), 5u);
  EXPECT_EQ(elsewhere.Get(4305), 0u);
}

TEST_F(PrinterSettingsTest, ASnapshotNeverOutlivesAWriteTransaction) {
  store_->Commit("P", {{4305, 1}});
  PrinterSettings settings(*store_, "P");
  EXPECT_EQ(settings.Get(4305), 1u);
  // The settings have already read 1, so the 2 expected next can only come from dropping that
  // snapshot when the transaction begins.
  other_process_->Commit("P", {{4305, 2}});
  {
    // Read inside the transaction, from the transaction.
    WriteTransaction transaction(*store_);
    EXPECT_EQ(settings.Get(4305), 2u);
    settings.Set(4305, 3);
    settings.Commit();
    EXPECT_EQ(settings.Get(4305), 3u);
    EXPECT_EQ(ValueOf(*other_process_, "P", 4305), 2u) << "seen before the transaction committed";
  }
  // Ended without its Commit: the value read inside it is gone with it.
  EXPECT_EQ(settings.Get(4305), 2u);
  EXPECT_EQ(ValueOf(*other_process_, "P", 4305), 2u);
}

TEST_F(PrinterSettingsTest, RefusedCommitKeepsThePendingValues) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "needs the sqlite3 shell";
  auto impatient = SettingsStore::Open(folder_.File("settings.db"), std::chrono::milliseconds(50));
  PrinterSettings settings(*impatient, "P");
  settings.Set(4305, 9);

  SqliteShell lock_holder(folder_.File("settings.db"));
  // BEGIN IMMEDIATE takes SQLite's write lock without writing, so others can still read but cannot
  // commit.
  lock_holder.Run("BEGIN IMMEDIATE;");
  EXPECT_THROW(settings.Commit(), StoreError);
  EXPECT_EQ(settings.Get(4305), 9u);
  lock_holder.Run("ROLLBACK;");
  ASSERT_EQ(lock_holder.Finish(), 0);

  EXPECT_EQ(ValueOf(*other_process_, "P", 4305), std::nullopt);
  // No Set is repeated here: the 9 that gets stored is the one kept through the refusal.
  settings.Commit();
  EXPECT_EQ(ValueOf(*other_process_, "P", 4305), 9u);
}

}  // namespace
}  // namespace tarken::host
