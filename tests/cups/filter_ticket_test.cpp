// SPDX-License-Identifier: Apache-2.0
// What the filter takes from a ticketed document and from the queue's description: only a whole
// ticket is kept (anything that only looks like one gives way to the job's own, with a warning in
// the log), and a missing, unreadable or unusable description stops the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cups/filter_job_documents.h"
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

// The print service runs the filter once for each document of a job (banner pages, the files of
// a multi-file job): the first document of a run of the job carries the ticket and the later ones
// none, not even lines they bring; a job that runs again carries it again.
TEST_F(FilterTicketTest, OnlyTheJobsFirstDocumentCarriesItsTicket) {
  const std::string marks = folder_.path() + "/tmp";
  std::filesystem::create_directory(marks);
  const std::string job = "job-uuid=urn:uuid:0fee43ff-c400-35f5-6265-3f7353c1ef46 time-at-processing=1799071767";
  const auto run = [&](const std::string& options, const std::string& document, const std::string& folder) {
    return RunProgram(kFilter, {"7", "ann", "Memo", "1", options}, document, {{"PPD", ppd_}, {"TMPDIR", folder}});
  };
  const ProgramResult first = run(job + " ColorModel=Gray", kHeader + kBody, marks);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos) << first.out;
  for (const std::string& document : {kHeader + kBody, kHeader + "%%TARKEN: DocOwner boss\n" + kBody}) {
    const ProgramResult later = run(job + " ColorModel=Gray", document, marks);
    ASSERT_EQ(later.exit_code, 0) << later.err;
    EXPECT_EQ(later.out, kHeader + kBody);
    EXPECT_NE(later.err.find("INFO: 1 page(s); the job's ticket is in its first document"), std::string::npos)
        << later.err;
  }
  const ProgramResult again = run(job.substr(0, job.size() - 1) + "8", kHeader + kBody, marks);
  EXPECT_NE(again.out.find("%%TARKEN: "), std::string::npos) << "a new run of the job";
  // Where the documents cannot be told apart, each one carries the ticket: none goes without.
  const std::string unmarkable = folder_.path() + "/none";
  for (const auto& [options, folder] :
       {std::pair{job, std::string()}, std::pair{std::string("time-at-processing=5"), marks},
        std::pair{std::string("job-uuid=urn:uuid:1 time-at-processing=5"), unmarkable}}) {
    SCOPED_TRACE(options + " in " + folder);
    for (int i = 0; i < 2; ++i)
      EXPECT_NE(run(options, kHeader + kBody, folder).out.find("%%TARKEN: "), std::string::npos);
  }
  EXPECT_NE(run("job-uuid=urn:uuid:1 time-at-processing=5", kHeader + kBody, unmarkable)
                .err.find("WARNING: cannot mark the job's first document in " + unmarkable),
            std::string::npos);
  // A mark's name holds only the digits of the job's UUID and time, whatever the options hold.
  const std::string climbing = "job-uuid=urn:uuid:ab/../../cd time-at-processing=1/../2";
  EXPECT_NE(run(climbing, kHeader + kBody, marks).out.find("%%TARKEN: "), std::string::npos);
  EXPECT_EQ(run(climbing, kHeader + kBody, marks).out, kHeader + kBody);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path())) {
    names.push_back(std::filesystem::relative(entry.path(), folder_.path()).string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "queue.ppd", "tmp", "tmp/tarken-ticket-0fee43ff-c400-35f5-6265-3f7353c1ef46-1799071767",
                "tmp/tarken-ticket-0fee43ff-c400-35f5-6265-3f7353c1ef46-1799071768", "tmp/tarken-ticket-abcd-12"}))
      << "marks only in the folder, named only by the job's digits";
}

// A first document removes the marks that are older than a day, and no other file.
TEST_F(FilterTicketTest, AFirstDocumentRemovesMarksOlderThanADay) {
  const std::string marks = folder_.path();
  const auto make = [&](const std::string& name, int age_seconds) {
    const std::string path = marks + "/" + name;
    std::ofstream(path) << "";
    const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age_seconds);
    std::filesystem::last_write_time(path, time);
  };
  make("tarken-ticket-1-1", 2 * tarken::cups::kMarkLifetimeSeconds);
  make("tarken-ticket-2-2", 60);
  make("other-file", 2 * tarken::cups::kMarkLifetimeSeconds);
  const ProgramResult first = RunProgram(kFilter, {"7", "ann", "Memo", "1", "job-uuid=3 time-at-processing=3"},
                                         kHeader + kBody, {{"PPD", ppd_}, {"TMPDIR", marks}});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_FALSE(std::filesystem::exists(marks + "/tarken-ticket-1-1"));
  EXPECT_TRUE(std::filesystem::exists(marks + "/tarken-ticket-2-2"));
  EXPECT_TRUE(std::filesystem::exists(marks + "/other-file"));
  EXPECT_TRUE(std::filesystem::exists(marks + "/tarken-ticket-3-3"));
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
