// SPDX-License-Identifier: Apache-2.0
// The message log: one line per message at the level its box's icon gives, errors and warnings
// also on standard error.
#include "host/message_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/run_program.h"

namespace {

using test_support::ReadFile;

// Presents one message in each of three box styles to a new log and compares the file, the
// captured standard error and the returned button.
TEST(MessageLogTest, LevelsFollowTheIconAndOnlyInfoStaysOffStandardError) {
  test_support::TemporaryFolder folder;
  const std::string path = tarken::host::MessageLogPath(folder.path() + "/settings.db");
  EXPECT_EQ(path, folder.path() + "/tarken.log");
  struct Case {
    UINT style;
    const char* level;
    bool on_standard_error;
  };
  const Case cases[] = {{MB_OK, "info", false}, {MB_ICONSTOP, "error", true}, {MB_ICONEXCLAMATION, "warning", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Removing the file first keeps a line left by the previous case from satisfying the searches
    // below.
    std::filesystem::remove(path);
    tarken::host::MessageLog log(path, "print \"P\nQ\"", false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(log.Present(0, "two\r\nlines", "Caption", c.style), IDOK);
    const std::string shown = testing::internal::GetCapturedStderr();
    const std::string logged = ReadFile(path);
    EXPECT_NE(logged.find(std::string("Z ") + c.level + " tarken["), std::string::npos) << logged;
    // Each line break character becomes one space: "\r\n" in the message gives two, the "\n" in
    // the command gives one, and the quotes stay.
    EXPECT_NE(logged.find("] print \"P Q\": Caption: two  lines\n"), std::string::npos) << logged;
    EXPECT_EQ(shown, c.on_standard_error ? "Caption: two  lines\n" : "");
  }
}

}  // namespace
