// SPDX-License-Identifier: Apache-2.0
// A process killed at any moment while it commits leaves the store holding one whole earlier
// commit: never a mix of two, never a part of one.
#include "host/settings_store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "tests/host/store_test_support.h"

namespace tarken::host {
namespace {

using testing::kFirstSlot;
using testing::ReadRecord;
using testing::TestFolder;
using testing::WholeRecord;

constexpr int kRounds = 40;
constexpr int kLongestLifeMicroseconds = 20000;
constexpr char kPrinter[] = "Crash";

// Commits generation after generation, from `first` upward, until it is killed.
[[noreturn]] void CommitUntilKilled(const std::string& path, uint32_t first) {
  auto store = SettingsStore::Open(path);
  for (uint32_t generation = first;; ++generation) store->Commit(kPrinter, WholeRecord(generation));
}

TEST(StoreCrashTest, KilledCommitsLeaveOneWholeGeneration) {
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  SettingsStore::Open(path).reset();

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> life(0, kLongestLifeMicroseconds);

  uint32_t last_generation = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = testing::StartChild([&] { CommitUntilKilled(path, last_generation + 1); });
    std::this_thread::sleep_for(std::chrono::microseconds(life(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the committing child failed on its own";

    auto store = SettingsStore::Open(path);
    const auto record = ReadRecord(*store, kPrinter);
    if (record.empty()) {
      ASSERT_EQ(last_generation, 0u) << "round " << round << ": an earlier commit vanished";
      continue;
    }
    const uint32_t generation = record.begin()->second / 1000;
    ASSERT_EQ(record, WholeRecord(generation)) << "round " << round << ": not one whole commit";
    ASSERT_GE(generation, last_generation) << "round " << round << ": a commit was undone";
    last_generation = generation;
  }
  // The kills must have fallen among commits for the rounds to prove anything.
  EXPECT_GT(last_generation, 0u);
}

}  // namespace
}  // namespace tarken::host
