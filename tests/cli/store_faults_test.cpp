// SPDX-License-Identifier: Apache-2.0
// The commands on a store that has met a fault: a damaged file is refused by name, and a full disk
// still lets the commands that only read do their work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(StoreFaultsTest, ADamagedStoreIsReportedByNameAndNothingRunsOnIt) {
  test_support::TemporaryFolder folder;
  const std::string store = folder.path() + "/settings.db";
  ASSERT_EQ(RunProgram(TarkenPath(), {"--store", store, "options", "set", "DocOwner=Ann"}).exit_code, 0);
  // Half of the file, cut at a page boundary, as a copy or a disk that failed half-way leaves it.
  std::filesystem::resize_file(store, std::filesystem::file_size(store) / 2 / 4096 * 4096);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"ticket"}, {"options", "show"}, {"options", "set", "DocOwner=Bob"}}) {
    std::vector<std::string> arguments{"--store", store};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const ProgramResult run = RunProgram(TarkenPath(), arguments);
    EXPECT_EQ(run.exit_code, 1) << command[0];
    EXPECT_TRUE(Holds(run.err, store + ": the file is damaged")) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// Runs tarken with the arguments on a store that holds DocOwner=Ann, with a small document on its
// standard input, on a file system of its own that is then filled to the last byte; `sql`, when
// given, runs on the store before the disk fills (75: no sqlite3 shell). The file system is a tmpfs
// in a mount namespace of the test's own; exit code 77 means it could not be mounted.
ProgramResult OnAFullDisk(const std::vector<std::string>& arguments, const std::string& sql = {}) {
  static const std::string kScript =
      "tarken=$1 folder=$2 sql=$3; shift 3\n"
      "mount -t tmpfs -o size=1m tmpfs \"$folder\" || exit 77\n"
      "\"$tarken\" --store \"$folder/settings.db\" options set DocOwner=Ann >/dev/null || exit 76\n"
      // The shell keeps the log's files, which a store on a full disk needs to be opened.
      "if [ -n \"$sql\" ]; then sqlite3 \"$folder/settings.db\" '.filectrl persist_wal 1' \"$sql\" || exit 75; fi\n"
      "printf '%%!PS-Adobe-3.0\\n%%%%EndComments\\nshowpage\\n' > \"$folder/doc.ps\"\n"
      "dd if=/dev/zero of=\"$folder/fill\" bs=4k 2>/dev/null\n"
      "exec \"$tarken\" --store \"$folder/settings.db\" \"$@\" < \"$folder/doc.ps\"\n";
  test_support::TemporaryFolder folder;
  std::vector<std::string> words{"-rm", "sh", "-c", kScript, "sh", TarkenPath(), folder.path(), sql};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram("/usr/bin/unshare", words);
}

TEST(StoreFaultsTest, AFullDiskStillLetsTheCommandsThatOnlyReadWork) {
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    std::string output;  // a part of standard output, or of standard error for a failure
  } cases[] = {
      {{"options", "show"}, 0, "Ann"},
      {{"ticket"}, 0, "%%TARKEN: DocOwner Ann\r\n"},
      {{"print", "--output", "-"}, 0, "%%TARKEN: DocOwner Ann\r\n"},
      {{"options", "set", "DocOwner=Bob"}, 1, "database or disk is full"},
  };
  if (const ProgramResult probe = RunProgram("/usr/bin/unshare", {"-rm", "true"}); probe.exit_code != 0) {
    GTEST_SKIP() << "no mount namespace for a small file system: " << probe.err;
  }
  for (const auto& run : cases) {
    SCOPED_TRACE(run.arguments[0]);
    const ProgramResult result = OnAFullDisk(run.arguments);
    if (result.exit_code == 77) GTEST_SKIP() << "no tmpfs in the mount namespace: " << result.err;
    ASSERT_NE(result.exit_code, 76) << "could not set up the store: " << result.err;
    EXPECT_EQ(result.exit_code, run.exit_code) << result.err;
    EXPECT_TRUE(Holds(run.exit_code == 0 ? result.out : result.err, run.output)) << result.out << result.err;
  }
}

// A store of an older layout that cannot be brought to the current one on a full disk is read with
// the checks it has, and not written in a layout that is no longer its own.
TEST(StoreFaultsTest, AStoreOfAnOlderLayoutOnAFullDiskIsReadButNotWritten) {
  if (const ProgramResult probe = RunProgram("/usr/bin/unshare", {"-rm", "true"}); probe.exit_code != 0) {
    GTEST_SKIP() << "no mount namespace for a small file system: " << probe.err;
  }
  const std::string older = "DROP TABLE value_checks; UPDATE store_format SET version = 1;";
  const ProgramResult ticket = OnAFullDisk({"ticket"}, older);
  if (ticket.exit_code == 77) GTEST_SKIP() << "no tmpfs in the mount namespace: " << ticket.err;
  if (ticket.exit_code == 75) GTEST_SKIP() << "needs the sqlite3 shell";
  EXPECT_EQ(ticket.exit_code, 0) << ticket.err;
  EXPECT_TRUE(Holds(ticket.out, "%%TARKEN: DocOwner Ann\r\n")) << ticket.out;
  const ProgramResult set = OnAFullDisk({"options", "set", "DocOwner=Bob"}, older);
  EXPECT_EQ(set.exit_code, 1);
  EXPECT_TRUE(Holds(set.err,
                    "the store may only be read until it is brought to this program's layout, which failed (database "
                    "or disk is full)"))
      << set.err;
}

}  // namespace
