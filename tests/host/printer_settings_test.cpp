#include "host/printer_settings.h"

#include <gtest/gtest.h>

#include "tests/host/store_test_support.h"

namespace tarken::host {
namespace {

using testing::SqliteShell;
using testing::TestFolder;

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
  EXPECT_EQ(settings.Get(4301), 0u);
  EXPECT_EQ(settings.Get(4305), 7u);

  settings.Set(4301, 12345);
  settings.Set(4305, 9);
  settings.Set(4305, 10);
  EXPECT_EQ(settings.Get(4301), 12345u);
  EXPECT_EQ(settings.Get(4305), 10u);
  EXPECT_EQ(settings.Get(4306), 8u);
  EXPECT_EQ(other_process_->Read("P", 4301), std::nullopt);
  EXPECT_EQ(other_process_->Read("P", 4305), 7u);

  settings.Commit();
  EXPECT_EQ(other_process_->Read("P", 4301), 12345u);
  EXPECT_EQ(other_process_->Read("P", 4305), 10u);
  EXPECT_EQ(other_process_->Read("P", 4306), 8u);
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
  settings.Commit();
  EXPECT_EQ(other_process_->Read("P", 4305), 7u);
  EXPECT_EQ(other_process_->Read("P", 4310), std::nullopt);
}

TEST_F(PrinterSettingsTest, SessionsSeeEachOthersCommitsOnlyForTheirOwnPrinter) {
  PrinterSettings first(*store_, "P");
  PrinterSettings second(*other_process_, "P");
  PrinterSettings elsewhere(*other_process_, "Q");
  first.Set(4305, 5);
  EXPECT_EQ(second.Get(4305), 0u);
  first.Commit();
  EXPECT_EQ(second.Get(4305), 5u);
  EXPECT_EQ(elsewhere.Get(4305), 0u);
}

TEST_F(PrinterSettingsTest, RefusedCommitKeepsThePendingValues) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "needs the sqlite3 shell";
  auto impatient = SettingsStore::Open(folder_.File("settings.db"), std::chrono::milliseconds(50));
  PrinterSettings settings(*impatient, "P");
  settings.Set(4305, 9);

  SqliteShell lock_holder(folder_.File("settings.db"));
  lock_holder.Run("BEGIN IMMEDIATE;");
  EXPECT_THROW(settings.Commit(), StoreError);
  EXPECT_EQ(settings.Get(4305), 9u);
  lock_holder.Run("ROLLBACK;");
  ASSERT_EQ(lock_holder.Finish(), 0);

  EXPECT_EQ(other_process_->Read("P", 4305), std::nullopt);
  settings.Commit();
  EXPECT_EQ(other_process_->Read("P", 4305), 9u);
}

}  // namespace
}  // namespace tarken::host
