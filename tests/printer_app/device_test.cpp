// SPDX-License-Identifier: Apache-2.0
// The printer application and its copier: one connection per job, in the order the jobs came,
// a job stuck on a copier that stopped reading ended by Cancel-Job or SIGTERM, and a job that a
// kill interrupted aborted at the next start, with nothing left of it in the spool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/printer_app/printer_app_service.h"

namespace printer_app_test {
namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using ::testing::HasSubstr;

// A one-page PostScript document titled `title`, `padding` bytes longer than its few lines.
std::string Document(const std::string& title, std::size_t padding = 0) {
  std::string document = "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n";
  const std::string line = "%" + std::string(1023, 'x') + "\n";
  for (std::size_t written = 0; written < padding; written += line.size()) document += line;
  return document + "showpage\n%%EOF\n";
}

std::string Title(const std::string& document) {
  std::smatch match;
  return std::regex_search(document, match, std::regex("%%Title: (\\S+)")) ? match[1].str() : "(none)";
}

// An ipptool test of one IPP operation on a job of the printer.
std::string JobOperation(const std::string& name, const std::string& operation, int job, const std::string& expect) {
  return "{\n\tNAME \"" + name + "\"\n\tOPERATION " + operation +
         "\n\tGROUP operation-attributes-tag\n\tATTR charset attributes-charset utf-8\n\tATTR language "
         "attributes-natural-language en\n\tATTR uri printer-uri $uri\n\tATTR integer job-id " +
         std::to_string(job) + "\n\tATTR name requesting-user-name $user\n\tSTATUS successful-ok\n" + expect + "}\n";
}

class PrinterAppDeviceTest : public ::testing::Test {
 protected:
  explicit PrinterAppDeviceTest(std::vector<std::string> options = {}) : app_(std::move(options)) {}

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = app_.folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  ProgramResult Run(const std::string& name, const std::string& test, const std::string& file = "") {
    std::vector<std::string> words = {"-v"};
    if (!file.empty()) words.insert(words.end(), {"-f", file});
    words.push_back(Write(name + ".test", test));
    return app_.Ipptool(kPrinter, words);
  }
  // Sends the document and returns its job's id once the job prints (or is stuck printing).
  int Submit(const std::string& path) {
    const ProgramResult sent =
        Run("submit",
            "{\n\tNAME \"Print-Job\"\n\tOPERATION Print-Job\n\tGROUP operation-attributes-tag\n"
            "\tATTR charset attributes-charset utf-8\n\tATTR language "
            "attributes-natural-language en\n\tATTR uri printer-uri $uri\n\tATTR name "
            "requesting-user-name $user\n\tATTR mimeMediaType document-format "
            "application/postscript\n\tFILE $filename\n\tSTATUS successful-ok\n\tEXPECT job-id\n}\n",
            path);
    std::smatch match;
    if (!std::regex_search(sent.out, match, std::regex("job-id \\(integer\\) = (\\d+)"))) {
      ADD_FAILURE() << sent.out;
      return 0;
    }
    const int job = std::stoi(match[1]);
    EXPECT_TRUE(WaitForState(job, "5")) << app_.Log();
    return job;
  }
  // Whether the job reaches the state (a number: 5 processing, 7 canceled, 8 aborted, 9 completed)
  // within about ten seconds.
  bool WaitForState(int job, const std::string& state) {
    const ProgramResult waited = Run("wait", JobOperation("Wait", "Get-Job-Attributes", job,
                                                          "\tDELAY \"0,0.1\"\n\tEXPECT job-state WITH-VALUE " + state +
                                                              " REPEAT-NO-MATCH REPEAT-LIMIT 100\n"));
    return waited.exit_code == 0;
  }

  PrinterAppService app_;
};

// A copier that takes one connection at a time: a 64 MB job completes (a second connection of its
// own would wait behind the first for ever), and 30 jobs sent back to back arrive in order.
TEST_F(PrinterAppDeviceTest, OneConnectionCopierTakesA64MbJobAndThirtyJobsInOrder) {
  app_.AddPrinter(kPrinter, kModel, JobSink::Mode::kOneAtATime);
  const std::string big = Write("big.ps", Document("big", 64 << 20));
  const ProgramResult ended = Run("big", EndedJobTest("big", "application/postscript", ""), big);
  ASSERT_THAT(ended.out, HasSubstr("job-state (enum) = completed")) << ended.out << app_.Log();
  EXPECT_GT(app_.Sink(kPrinter).Received(1).front().size(), std::size_t{64} << 20);

  constexpr int kJobs = 30;
  std::string jobs;
  for (int i = 0; i < kJobs; ++i) {
    jobs += "{\n\tNAME \"job " + std::to_string(i) +
            "\"\n\tOPERATION Print-Job\n\tGROUP operation-attributes-tag\n\tATTR charset attributes-charset utf-8\n"
            "\tATTR language attributes-natural-language en\n\tATTR uri printer-uri $uri\n\tATTR name "
            "requesting-user-name $user\n\tATTR mimeMediaType document-format application/postscript\n\tFILE " +
            Write("order-" + std::to_string(i) + ".ps", Document("order-" + std::to_string(i), 256 << 10)) +
            "\n\tSTATUS successful-ok\n}\n";
  }
  ASSERT_EQ(Run("thirty", jobs).exit_code, 0);
  const std::vector<std::string> received = app_.Sink(kPrinter).Received(kJobs + 1, std::chrono::seconds(60));
  std::vector<std::string> titles, expected;
  for (int i = 0; i < kJobs; ++i) {
    titles.push_back(Title(received[static_cast<std::size_t>(i) + 1]));
    expected.push_back("order-" + std::to_string(i));
  }
  EXPECT_EQ(titles, expected);
  // Each job on a connection of its own.
  for (const std::string& document : received) EXPECT_EQ(document.find("%!PS", 1), std::string::npos);
}

class PrinterAppStuckDeviceTest : public PrinterAppDeviceTest {
 protected:
  PrinterAppStuckDeviceTest() : PrinterAppDeviceTest({"device-timeout=3"}) {
    app_.AddPrinter(kPrinter, kModel, JobSink::Mode::kNeverReads);
  }
};

// Cancel-Job ends a job whose copier stopped reading at once, and SIGTERM stops the server within
// the device timeout while another is stuck.
TEST_F(PrinterAppStuckDeviceTest, CancelAndSigtermEndAJobStuckOnTheCopier) {
  const std::string path = Write("stuck.ps", Document("stuck", 16 << 20));
  const int job = Submit(path);
  ASSERT_GT(job, 0);
  ASSERT_EQ(Run("cancel", JobOperation("Cancel-Job", "Cancel-Job", job, "")).exit_code, 0) << app_.Log();
  EXPECT_TRUE(WaitForState(job, "7")) << app_.Log();

  ASSERT_GT(Submit(path), 0);
  EXPECT_EQ(app_.Stop(std::chrono::seconds(20)), 0) << app_.Log();
}

class PrinterAppLateDeviceTest : public PrinterAppDeviceTest {
 protected:
  PrinterAppLateDeviceTest() : PrinterAppDeviceTest({"device-timeout=3"}) {}
};

// A copier that refuses connections (it restarts) gets the job once it listens within the device
// timeout; one that never does fails the job with the cause, within the timeout.
TEST_F(PrinterAppLateDeviceTest, ACopierThatComesUpLateGetsTheJobAndOneThatNeverDoesFailsIt) {
  const int port = cups_test::FreePort();
  ASSERT_EQ(app_.TryAddPrinter(kPrinter, kModel, "socket://127.0.0.1:" + std::to_string(port)).exit_code, 0);
  const std::string path = Write("late.ps", Document("late"));
  {
    const int job = Submit(path);
    ASSERT_GT(job, 0);
    JobSink copier(JobSink::Mode::kSideBySide, port);
    EXPECT_TRUE(WaitForState(job, "9")) << app_.Log();
    EXPECT_EQ(Title(copier.Received(1).front()), "late");
  }
  const int job = Submit(path);
  ASSERT_GT(job, 0);
  EXPECT_TRUE(WaitForState(job, "8")) << app_.Log();
  EXPECT_THAT(app_.Log(), HasSubstr("Cannot connect to the copier 127.0.0.1:" + std::to_string(port)));
}

class PrinterAppKilledServerTest : public PrinterAppDeviceTest {
 protected:
  PrinterAppKilledServerTest() { app_.AddPrinter(kPrinter, kModel, JobSink::Mode::kNeverReads); }
};

// After kill -9 in the middle of a job and a start, the job is aborted and the spool holds
// nothing of it.
TEST_F(PrinterAppKilledServerTest, AJobThatAKillInterruptedIsAbortedAtTheNextStart) {
  const int job = Submit(Write("killed.ps", Document("killed", 16 << 20)));
  ASSERT_GT(job, 0);
  // The state is saved a moment later, on a thread of its own: the kill comes once it holds the job
  // printing.
  const std::string state = app_.folder() + "/state/tarken-printer-app.state";
  const std::string id = " id=\"" + std::to_string(job) + "\"", processing = " state=\"5\"";
  const std::regex printing("Job[^\n]*(" + id + "[^\n]*" + processing + "|" + processing + "[^\n]*" + id + ")");
  for (int tries = 0; tries < 500 && !std::regex_search(test_support::ReadFile(state), printing); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::regex_search(test_support::ReadFile(state), printing))
      << test_support::ReadFile(state) << app_.Log();
  app_.Kill();
  app_.Start();
  EXPECT_TRUE(WaitForState(job, "8")) << app_.Log();
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(app_.folder() + "/state/spool")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(left, ::testing::IsEmpty());
  EXPECT_THAT(app_.Log(), HasSubstr("1 job(s) interrupted by the last stop are aborted"));
}

}  // namespace
}  // namespace printer_app_test
