// SPDX-License-Identifier: Apache-2.0
// A print interrupted while its job is being written: the signal ends it with the conventional
// status and its partial file goes with it. The print first asks the print server (the test
// environment's, which is none) for lp's default destination: libcups, which ignores SIGPIPE for
// its own connections, must leave the command's handling of the signal as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/run_program.h"

namespace {

using test_support::BackgroundProgram;
using test_support::TarkenPath;

bool HoldsPartialFile(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(".partial")) return true;
  }
  return false;
}

class InterruptedJobTest : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedJobTest, RemovesThePartialFileAndEndsByTheSignal) {
  test_support::TemporaryFolder folder;
  const std::string fifo = folder.path() + "/document";
  const std::string output_folder = folder.path() + "/out";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(output_folder);
  // Opened before the program starts, so that its own open of the FIFO does not wait for a writer.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  BackgroundProgram print(
      TarkenPath(), {"--store", folder.path() + "/settings.db", "print", "--output", output_folder + "/job.ps", "-"},
      fifo);
  // The document goes on: the job is open and waits for more of it.
  constexpr std::string_view kStart = "%!PS-Adobe-3.0\n%%EndComments\n/page 1 def\n";
  ASSERT_EQ(::write(writer, kStart.data(), kStart.size()), static_cast<ssize_t>(kStart.size()));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HoldsPartialFile(output_folder) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(HoldsPartialFile(output_folder)) << "the job never started";

  print.Signal(GetParam());
  const auto result = print.Wait();
  ::close(writer);
  EXPECT_EQ(result.signal, GetParam()) << result.err;
  EXPECT_FALSE(HoldsPartialFile(output_folder));
  EXPECT_FALSE(std::filesystem::exists(output_folder + "/job.ps"));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedJobTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
