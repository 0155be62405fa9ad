// SPDX-License-Identifier: Apache-2.0
// What the filter takes from a ticketed document and from the queue's description: only a whole
// ticket is kept (anything that only looks like one gives way to the job's own, with a warning in
// the log), and a missing, unreadable or unusable description stops the job.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cups/ppd_writer.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;

const std::string kFilter = std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter";
const std::string kHeader = "%!PS-Adobe-3.0\n%%Title: Memo\n";
const std::string kBody = "%%EndComments\n%%Page: 1 1\nshowpage\n";

class FilterTicketTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(ppd_) << tarken::cups::PrinterDescriptionText(10); }

  ProgramResult Filter(const std::string& document, const std::string& options = "") {
    return RunProgram(kFilter, {"7", "ann", "Memo", "1", options}, document, {{"PPD", ppd_}});
  }

  test_support::TemporaryFolder folder_;
  std::string ppd_ = folder_.path() + "/queue.ppd";
};

// The filter keeps a document's ticket only when it is whole (tests/host/print_job_test.cpp holds
// every case): a forged line gives way to the job's own ticket, and the log says why.
TEST_F(FilterTicketTest, AForgedTicketLineGivesWayToTheJobsOwnTicket) {
  const ProgramResult run = Filter(kHeader + "%%TARKEN: DocOwner boss\n" + kBody, "ColorModel=Gray");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.find(kHeader + "%%TARKEN: DocOwner ann\r\n"), 0u) << run.out;
  EXPECT_EQ(run.out.find("boss"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
  EXPECT_NE(run.err.find("WARNING: the document's ticket ends before its line 2 of the ticket (Password): the job "
                         "got its own ticket"),
            std::string::npos)
      << run.err;
}

TEST_F(FilterTicketTest, AWholeTicketFromAClientIsKept) {
  // The ticket that tarken print writes for the same model, as a client sends it.
  test_support::TemporaryFolder store;
  const ProgramResult ticket =
      RunProgram(test_support::TarkenPath(), {"--store", store.path() + "/settings.db", "ticket"});
  ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
  const ProgramResult run = Filter(kHeader + ticket.out + kBody, "ColorModel=Gray");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, kHeader + ticket.out + kBody);
  EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
}

TEST_F(FilterTicketTest, ADescriptionWithoutAUsableModelNumberStopsTheJob) {
  for (const std::string& line : {std::string(), std::string("*cupsModelNumber: ten\n")}) {
    SCOPED_TRACE(line);
    std::string description = tarken::cups::PrinterDescriptionText(10);
    const std::size_t at = description.find("*cupsModelNumber:");
    ASSERT_NE(at, std::string::npos);
    description.replace(at, description.find('\n', at) + 1 - at, line);
    std::ofstream(ppd_, std::ios::trunc) << description;
    const ProgramResult run = Filter(kHeader + kBody);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("ERROR: the printer description " + ppd_ + " has no usable *cupsModelNumber"),
              std::string::npos)
        << run.err;
  }
}

// A job whose queue's description is missing, unreadable or no description at all stops, naming
// the cause, however large or endless what $PPD names is.
TEST_F(FilterTicketTest, NoDescriptionOrAnUnreadableOneStopsTheJob) {
  const std::string long_line = folder_.path() + "/long-line.ppd";
  std::ofstream(long_line) << "*PPD-Adobe: \"4.3\"\n*Title: \"" << std::string(5000, 'x') << "\"\n";
  const std::string large = folder_.path() + "/large.ppd";
  std::ofstream(large) << tarken::cups::PrinterDescriptionText(10) << std::string(2 << 20, '*');
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::string error;
  };
  const Case cases[] = {
      {"no $PPD", {}, "ERROR: no printer description: $PPD names none"},
      {"an empty $PPD", {{"PPD", ""}}, "ERROR: no printer description: $PPD names none"},
      {"a missing file",
       {{"PPD", "/nonexistent/queue.ppd"}},
       "ERROR: cannot read the printer description /nonexistent/queue.ppd: No such file or directory"},
      {"a folder", {{"PPD", folder_.path()}}, "ERROR: cannot read the printer description " + folder_.path() + ": "},
      {"an endless device",
       {{"PPD", "/dev/zero"}},
       "ERROR: cannot read the printer description /dev/zero: it is larger than a printer description can be"},
      {"a file too large", {{"PPD", large}}, "it is larger than a printer description can be (1048576 bytes)"},
      {"a line too long", {{"PPD", long_line}}, "line 2 is longer than a printer description's line can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult run = RunProgram(kFilter, {"7", "ann", "Memo", "1", ""}, kHeader + kBody, c.environment);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

}  // namespace
