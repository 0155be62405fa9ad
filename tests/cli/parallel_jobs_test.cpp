// SPDX-License-Identifier: Apache-2.0
// Many `tarken print` and `tarken options export` processes writing into one folder at once, as
// scripts run them: each job's sweep of abandoned partial files must never take another job's live
// one, so every job ends as a finished file and none fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using test_support::BackgroundProgram;
using test_support::RunProgram;
using test_support::TarkenPath;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kJobsEach = 4;
#else
constexpr int kJobsEach = 20;
#endif
constexpr int kPrinters = 16;
constexpr int kExporters = 16;

// A shell loop of `count` runs of the command; every run that fails prints one line "failed".
std::unique_ptr<BackgroundProgram> Loop(const std::string& command, int count) {
  const std::string script = "i=0; while [ $i -lt " + std::to_string(count) + " ]; do i=$((i+1)); " + command +
                             " >/dev/null 2>&1 || echo failed; done";
  return std::make_unique<BackgroundProgram>("/bin/sh", std::vector<std::string>{"-c", script}, "/dev/null",
                                             std::map<std::string, std::string>{{"TARKEN", TarkenPath()}});
}

TEST(ParallelJobsTest, PrintsAndExportsIntoOneFolderLoseNoJob) {
  test_support::TemporaryFolder folder;
  const std::string store = folder.path() + "/settings.db";
  const std::string document = folder.path() + "/letter.ps";
  std::ofstream(document) << "%!PS-Adobe-3.0\n%%Title: letter\n%%EndComments\nshowpage\n";
  // The first print installs the printer and names the spool folder that every job shares.
  const auto first = RunProgram(TarkenPath(), {"--store", store, "print", document});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::string spool = std::filesystem::path(first.out.substr(0, first.out.find('\n'))).parent_path();
  std::filesystem::remove(first.out.substr(0, first.out.find('\n')));

  std::vector<std::unique_ptr<BackgroundProgram>> loops;
  for (int i = 0; i < kPrinters + kExporters; ++i) {
    const std::string command = i < kPrinters ? "\"$TARKEN\" --store '" + store + "' print '" + document + "'"
                                              : "\"$TARKEN\" --store '" + store + "' options export '" + spool +
                                                    "/export-" + std::to_string(i) + "-'$i'.rec'";
    loops.push_back(Loop(command, kJobsEach));
  }
  std::string failures;
  for (auto& loop : loops) {
    const auto result = loop->Wait();
    EXPECT_EQ(result.exit_code, 0);
    failures += result.out;
  }
  EXPECT_EQ(failures, "");
  int jobs = 0;
  int partial = 0;
  for (const auto& entry : std::filesystem::directory_iterator(spool)) {
    const std::string name = entry.path().filename();
    ++(name.ends_with(".partial") ? partial : jobs);
  }
  EXPECT_EQ(jobs, (kPrinters + kExporters) * kJobsEach);
  EXPECT_EQ(partial, 0);
}

}  // namespace
