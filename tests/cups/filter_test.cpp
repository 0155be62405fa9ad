// SPDX-License-Identifier: Apache-2.0
// The filter on its own, run as the print service runs it: the job's record from the marked
// defaults and the job's options, the document on standard output with its ticket, progress and
// errors on standard error, cancellation, and the exit status that stops a wrong job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cups/filter_job.h"
#include "cups/ppd_writer.h"
#include "tests/cups/print_service.h"
#include "tests/cups/received_document.h"
#include "tests/support/run_program.h"

namespace {

using tarken::cups::FilterError;
using tarken::cups::JobChoices;
using tarken::cups::MarkedDefault;
using tarken::cups::SortJobChoices;
using test_support::ProgramResult;
using test_support::RunProgram;

// The tests below start this built program as a process of its own; the JobChoices tests call
// SortJobChoices directly instead.
const std::string kFilter = std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter";
// Two pages and no ticket, so a run that prints it has to report PAGE lines for 1 and 2, and every
// %%TARKEN line in the output was put there by the filter.
const std::string kDocument =
    "%!PS-Adobe-3.0\n%%Title: Memo\n%%EndComments\n%%Page: 1 1\nshowpage\n%%Page: 2 2\nshowpage\n";

// Ticket lines end in CR LF although kDocument ends its lines in LF. Searching with the line end
// included makes the value match to its last character: "Gray" would not match a longer value that
// begins the same way.
std::string TicketLine(const std::string& keyword, const std::string& value) {
  return "%%TARKEN: " + keyword + " " + value + "\r\n";
}

// SortJobChoices gives three lists, compared here in the order marked, standard, own. The same
// field may stand in more than one of them: with Duplex marked DuplexTumble and the job asking for
// None, marked holds Duplex=2 and own holds Duplex=0.
TEST(JobChoices, MarkedDefaultsThenStandardAttributesThenTheJobsOwnOptions) {
  struct Case {
    const char* what;
    std::vector<MarkedDefault> marked;
    std::string options;
    // Braces fill it by position: marked, then standard, then own.
    JobChoices expected;
  };
  // All cases run for the user ann on model 10. DocOwner=ann closes the marked list unless the
  // description or the job names an owner; then that one stands alone, as in the cases with
  // Custom.Desk and Custom.Bo. Several finishings are taken one by one: of 3,4,5 only 4 yields a
  // field, StaplePosition=1.
  const Case cases[] = {
      {"nothing given: the job's user owns it", {}, "", {{"DocOwner=ann"}, {}, {}}},
      {"the service's own options are left out",
       {{"PageSize", "A4"}, {"Resolution", "600dpi"}},
       "finishings=3 number-up=1 job-uuid=urn:uuid:1 media=A4 punch=1",
       {{"DocOwner=ann"}, {}, {}}},
      {"job options after the marked defaults, in any case",
       {{"ColorModel", "CMYK"}},
       "colormodel=Gray Gamma=2",
       {{"ColorModel=CMYK", "DocOwner=ann"}, {}, {"ColorModel=Gray", "Gamma=2"}}},
      {"texts: quoted, custom, or none",
       {{"DocComment", "None"}, {"AccountNumber", "Custom.42"}},
       "DocComment='two words' DocOwner=Custom.Bo",
       {{"AccountNumber=42"}, {}, {"DocComment=two words", "DocOwner=Bo"}}},
      {"an owner given by the description", {{"DocOwner", "Custom.Desk"}}, "", {{"DocOwner=Desk"}, {}, {}}},
      {"the description's standard duplex choices are values",
       {{"Duplex", "DuplexTumble"}},
       "Duplex=None",
       {{"Duplex=2", "DocOwner=ann"}, {}, {"Duplex=0"}}},
      {"collate as IPP sends it is a standard attribute",
       {{"Collate", "False"}},
       "collate=true",
       {{"Collate=0", "DocOwner=ann"}, {"Collate=1"}, {}}},
      {"no collate as a dialog sends it", {}, "noCollate", {{"DocOwner=ann"}, {"Collate=0"}, {}}},
      {"collate by the field's own choice names", {}, "Collate=on", {{"DocOwner=ann"}, {}, {"Collate=on"}}},
      {"the print service's own gamma is not the field Gamma", {}, "gamma=1000", {{"DocOwner=ann"}, {}, {}}},
      {"a driverless client's colour", {}, "ColorModel=RGB", {{"DocOwner=ann"}, {}, {"ColorModel=1"}}},
      {"colour by IPP, as a keyword or a name, and by the field",
       {},
       "print-color-mode=monochrome ColorModel=CMYK",
       {{"DocOwner=ann"}, {"ColorModel=0"}, {"ColorModel=CMYK"}}},
      {"sides, multiple-document-handling, output-bin and media-type",
       {},
       "sides=two-sided-short-edge multiple-document-handling=separate-documents-collated-copies "
       "output-bin=mailbox-bin-3 media-type=heavy-weight-paper",
       {{"DocOwner=ann"}, {"Bypass=1", "Collate=1", "OutputBin=3", "Duplex=2"}, {}}},
      {"finishings that staple; none, which every job brings, and others give nothing",
       {},
       "finishings=3,4,5 StaplePosition=StapleDualPortrait",
       {{"DocOwner=ann"}, {"StaplePosition=1"}, {"StaplePosition=StapleDualPortrait"}}},
      {"finishings that staple twice, by number or keyword",
       {},
       "finishings=staple-dual-left",
       {{"DocOwner=ann"}, {"StaplePosition=3"}, {}}},
      {"values the table does not know are the print service's",
       {},
       "print-color-mode=auto output-bin=face-down media-type=stationery",
       {{"DocOwner=ann"}, {}, {}}},
  };
  // The lists are compared one at a time, so a failure shows which of the three is wrong, and the
  // case's text says for which input.
  for (const Case& c : cases) {
    const JobChoices choices = SortJobChoices(10, c.marked, c.options, "ann");
    EXPECT_EQ(choices.marked, c.expected.marked) << c.what;
    EXPECT_EQ(choices.standard, c.expected.standard) << c.what;
    EXPECT_EQ(choices.own, c.expected.own) << c.what;
  }
  // Model 1 describes its flag DuplexFlag as Duplex, and staples with the flag Staple.
  EXPECT_EQ(
      SortJobChoices(1, {{"Duplex", "None"}},
                     "Duplex=DuplexNoTumble finishings=20 DuplexFlag=off sides=two-sided-long-edge", "ann"),
      (JobChoices{{"DuplexFlag=0", "DocOwner=ann"}, {"Staple=1", "DuplexFlag=1"}, {"DuplexFlag=1", "DuplexFlag=off"}}));
  // The owner is cut to 23 bytes: the 33 characters of this name become "a-user-name-longer-than".
  // With no marked defaults the owner is the first entry, hence index 0.
  EXPECT_EQ(SortJobChoices(10, {}, "", "a-user-name-longer-than-the-field").marked[0],
            "DocOwner=a-user-name-longer-than");
  // 22 letters and a two-byte character make 24 bytes. A cut at 23 would leave half of that
  // character, so the whole character goes and 22 bytes remain.
  EXPECT_EQ(SortJobChoices(10, {}, "", std::string(22, 'x') + "\xc3\xa9").marked[0], "DocOwner=" + std::string(22, 'x'))
      << "never cut inside a UTF-8 character";
}

// A standard attribute's value that the model cannot carry out stops the job, naming why.
TEST(JobChoices, AStandardValueTheModelLacksStopsTheJob) {
  // Model 1 can staple, so in finishings=4,28 it is 28 that stops the job. The message names that
  // value by its keyword, staple-dual-left, and not by the number the job gave.
  const std::pair<std::string, std::string> cases[] = {
      {"sides=two-sided-short-edge",
       "sides=two-sided-short-edge: copier model 1 binds two-sided jobs on the long "
       "edge only"},
      {"finishings=4,28", "finishings=staple-dual-left: copier model 1 staples in one place only"},
  };
  for (const auto& [options, error] : cases) {
    try {
      SortJobChoices(1, {}, options, "ann");
      // Reached only when SortJobChoices returns without throwing; without this line a value
      // wrongly accepted would let the test pass.
      ADD_FAILURE() << "took " << options;
    } catch (const FilterError& refused) {
      // The whole text is compared, since it is what tells the user which attribute to change.
      EXPECT_STREQ(refused.what(), error.c_str());
    }
  }
}

// The three sources are a job option, the same option in lower case, and a default marked in the
// description with the Custom. prefix. None may get through, whatever its spelling.
TEST(JobChoices, ThePasswordIsRefusedFromEitherSource) {
  // The first entry spells out its pair type because the type of the list is deduced from it; the
  // bare braces of the other two could not supply one.
  for (const auto& [marked, options] : {std::pair<std::vector<MarkedDefault>, std::string>{{}, "Password=secret"},
                                        {{}, "password=x"},
                                        {{{"Password", "Custom.secret"}}, ""}}) {
    try {
      SortJobChoices(10, marked, options, "ann");
      ADD_FAILURE() << "took the password from " << options;
    } catch (const FilterError& error) {
      EXPECT_NE(std::string(error.what()).find("the account password is never taken from"), std::string::npos);
      EXPECT_NE(std::string(error.what()).find("tarken print --queue"), std::string::npos);
      // The refusal must not repeat the value it refuses, because error texts end up in logs. The
      // first and third entries carry "secret" and put this to the test.
      EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
  }
}

// Runs the real program against a fresh folder for each test, holding a description of model 10
// and a copy of kDocument. A test may therefore change its description without affecting another.
class FilterTest : public ::testing::Test {
 protected:
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // on disk before a filter starts.
  void SetUp() override {
    std::ofstream(ppd_) << tarken::cups::PrinterDescriptionText(10);
    std::ofstream(document_, std::ios::binary) << kDocument;
  }

  // Arguments follow the CUPS order: job, user, title, copies, options and, optionally, a file.
  // With five of them the document comes from input; a sixth names a file to read instead.
  ProgramResult Filter(const std::vector<std::string>& arguments, const std::string& input = {}) {
    return RunProgram(kFilter, arguments, input, {{"PPD", ppd_}});
  }

  // Must stay declared before the two paths: members are initialised in order of declaration, and
  // both paths are built from this folder's.
  test_support::TemporaryFolder folder_;
  std::string ppd_ = folder_.path() + "/queue.ppd";
  std::string document_ = folder_.path() + "/memo.ps";
};

TEST_F(FilterTest, TheJobGoesToStandardOutputWithItsTicketAndPagesAreReported) {
  const ProgramResult file = Filter({"12", "ann", "Memo", "1", "ColorModel=Gray", document_});
  EXPECT_EQ(file.exit_code, 0) << file.err;
  const std::size_t ticket = file.out.find("%%TARKEN: ");
  ASSERT_NE(ticket, std::string::npos);
  // Cuts out everything from the first ticket line up to %%EndComments and expects the original
  // document. This shows both that the ticket sits directly before %%EndComments and that no other
  // byte changed.
  EXPECT_EQ(file.out.substr(0, ticket) + file.out.substr(file.out.find("%%EndComments")), kDocument);
  EXPECT_NE(file.out.find(TicketLine("ColorModel", "Gray")), std::string::npos);
  EXPECT_NE(file.out.find(TicketLine("DocOwner", "ann")), std::string::npos);
  // Each PAGE line holds the page's number and its copies. Searching for both lines as one text
  // also checks that they follow each other in page order.
  EXPECT_NE(file.err.find("PAGE: 1 1\nPAGE: 2 1\n"), std::string::npos) << file.err;
  EXPECT_NE(file.err.find("INFO: "), std::string::npos);
  EXPECT_EQ(file.err.find("ERROR"), std::string::npos);

  // The same job without the sixth argument: reading from standard input must give the same bytes
  // as reading the file.
  const ProgramResult standard_input = Filter({"12", "ann", "Memo", "1", "ColorModel=Gray"}, kDocument);
  EXPECT_EQ(standard_input.exit_code, 0) << standard_input.err;
  EXPECT_EQ(standard_input.out, file.out);
}

TEST_F(FilterTest, ADocumentThatCarriesATicketPassesThroughUnchanged) {
  const ProgramResult first = Filter({"1", "ann", "Memo", "1", "Gamma=1"}, kDocument);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  // User, job number and options all differ from the first run, so a rewritten or added ticket
  // would change the output.
  const ProgramResult again = Filter({"2", "bo", "Memo", "1", "ColorModel=Gray"}, first.out);
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.out, first.out) << "its own ticket, and no second one";
}

TEST_F(FilterTest, TheChainMadeTheCopiesSoTheFilterWritesOne) {
  const ProgramResult one = Filter({"3", "ann", "Memo", "1", ""}, kDocument);
  // Differs from the run above in the copies argument alone, so equal output shows that the number
  // neither repeats pages nor reaches the ticket.
  const ProgramResult three = Filter({"3", "ann", "Memo", "3", ""}, kDocument);
  EXPECT_EQ(three.exit_code, 0) << three.err;
  EXPECT_EQ(three.out, one.out);
}

TEST_F(FilterTest, AJobThatMustNotPrintExitsWithAnError) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
    std::string error;
  };
  // Together these cover bad options, a bad command line and bad documents. The four-argument case
  // lacks the options argument, which has to be present even when it is empty.
  const Case cases[] = {
      {"a choice the field lacks",
       {"4", "ann", "t", "1", "ColorModel=Purple"},
       kDocument,
       "ERROR: ColorModel has no choice 'Purple'"},
      {"the password",
       {"4", "ann", "t", "1", "Password=secret"},
       kDocument,
       "ERROR: the account password is never taken from job options"},
      {"a bad value of a field in the standard spelling",
       {"4", "ann", "t", "1", "Collate=maybe"},
       kDocument,
       "ERROR: Collate has no choice 'maybe'"},
      {"too few arguments", {"4", "ann", "t", "1"}, kDocument, "ERROR: usage: "},
      {"a document that is not there",
       {"4", "ann", "t", "1", "", "/nonexistent.ps"},
       "",
       "ERROR: cannot read /nonexistent.ps"},
      {"not PostScript", {"4", "ann", "t", "1", ""}, "plain text\n", "ERROR: standard input is not a PostScript"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Filter(c.arguments, c.input);
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << c.what << ": " << result.err;
    // Nothing may have been written before the job is refused, or the copier would receive part of
    // a wrong job.
    EXPECT_EQ(result.out, "") << c.what;
  }
  // Appended after the description's own line for model 10, this later number is the one that
  // counts. It comes after the loop because it changes the description for every run that follows
  // in this test.
  std::ofstream(ppd_, std::ios::app) << "*cupsModelNumber: 12\n";
  const ProgramResult unknown_model = Filter({"4", "ann", "t", "1", ""}, kDocument);
  EXPECT_EQ(unknown_model.exit_code, 1);
  EXPECT_NE(unknown_model.err.find("copier model 12"), std::string::npos) << unknown_model.err;
}

// A job or a version that cannot reach standard output fails with one ERROR line that names the cause.
TEST_F(FilterTest, OutputThatCannotBeWrittenIsReportedOnce) {
  // One run with a job and one with none, since both write to standard output. Every write to
  // /dev/full fails with the error for a full disk.
  const std::vector<std::string> runs[] = {{"4", "ann", "t", "1", "", document_}, {"--version"}};
  for (const std::vector<std::string>& arguments : runs) {
    const ProgramResult result = RunProgram(kFilter, arguments, {}, {{"PPD", ppd_}}, "/dev/full");
    EXPECT_EQ(result.exit_code, 1) << arguments.front();
    const std::size_t error = result.err.find("ERROR: ");
    EXPECT_NE(error, std::string::npos) << result.err;
    // The first and the last ERROR are at the same place, so there is just one. Two failed
    // searches would compare equal as well, which is why the check above comes first.
    EXPECT_EQ(error, result.err.rfind("ERROR: ")) << "one report: " << result.err;
    EXPECT_NE(result.err.find("No space left on device", error), std::string::npos) << result.err;
  }
}

// SIGTERM stops the job at the filter's next read, also while the print service's pdftops converts
// a PDF for it, which is then stopped too: nothing is left reading the job's document.
TEST_F(FilterTest, TerminatingTheFilterStopsTheJob) {
  ::signal(SIGPIPE, SIG_IGN);
  const std::string server_bin = cups_test::SystemServerBin();
  // Each pair holds the first bytes of an unfinished document and the text on standard error that
  // shows how far the filter has come: past page 1 of a PostScript job, or with pdftops at work on
  // a PDF.
  const std::pair<std::string, std::string> starts[] = {
      {"%!PS\n%%EndComments\n%%Page: 1 1\n", "PAGE: 1 1\n"},
      {"%PDF-1.4\n", "DEBUG: pdftops"},
  };
  for (const auto& [start, started] : starts) {
    SCOPED_TRACE(start);
    int input[2];
    int errors[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(errors), 0);
    const pid_t filter = ::fork();
    // The child closes every original pipe end once its standard streams are set. A copy of the
    // write end left open would keep the filter from ever seeing the end of its input.
    if (filter == 0) {
      ::dup2(input[0], 0);
      ::dup2(errors[1], 2);
      ::close(input[0]);
      ::close(input[1]);
      ::close(errors[0]);
      ::close(errors[1]);
      const int out = ::open("/dev/null", O_WRONLY);
      ::dup2(out, 1);
      ::setenv("PPD", ppd_.c_str(), 1);
      ::setenv("CUPS_SERVERBIN", server_bin.c_str(), 1);
      ::execl(kFilter.c_str(), kFilter.c_str(), "5", "ann", "t", "1", "", nullptr);
      // Leaves without running the exit handlers or flushing the buffers that the child inherited
      // from the test process. It is reached only when execl fails.
      _exit(127);
    }
    ::close(input[0]);
    ::close(errors[1]);
    // The document's start is in; the filter, or its converter, now waits for the rest.
    ASSERT_EQ(::write(input[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
    // Reading byte by byte stops exactly at the awaited text, so the signal is timed by what the
    // filter reports and not by a delay. If the filter ends early, read returns 0 and the
    // assertion below shows what it wrote.
    char byte = 0;
    std::string err;
    while (err.find(started) == std::string::npos && ::read(errors[0], &byte, 1) == 1) err += byte;
    ASSERT_NE(err.find(started), std::string::npos) << err;
    ::kill(filter, SIGTERM);
    int status = 0;
    // The text after the signal is read once the filter has ended. That loop stops when no process
    // holds the write end of the pipe any longer.
    ASSERT_EQ(::waitpid(filter, &status, 0), filter);
    while (::read(errors[0], &byte, 1) == 1) err += byte;
    // A process killed by the signal would not count as exited, and would have had no chance to
    // write its ERROR line.
    ASSERT_TRUE(WIFEXITED(status)) << "the signal only sets a flag";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(err.find("ERROR: the print job was cancelled"), std::string::npos) << err;
    // The test closed its own read end after the fork, so this write fails only if the filter and
    // its converter are both gone. SIGPIPE is ignored at the top of the test; otherwise the write
    // would kill the test process instead of returning EPIPE.
    EXPECT_EQ(::write(input[1], "x", 1), -1) << "no one reads the document any more";
    EXPECT_EQ(errno, EPIPE);
    ::close(input[1]);
    ::close(errors[0]);
  }
}

// What the filter writes to standard error, one message per write: standard error is a socket
// that keeps the bounds of each write.
std::vector<std::string> ReportWrites(const std::string& ppd, const std::string& options, const std::string& input) {
  int errors[2];
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function that returns
  // a vector does not allow.
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, errors), 0);
  // Lives until the function returns, which is after waitpid, so the document is there for as long
  // as the filter may read it.
  test_support::TemporaryFolder folder;
  const std::string document = folder.path() + "/document.ps";
  std::ofstream(document, std::ios::binary) << input;
  const pid_t filter = ::fork();
  if (filter == 0) {
    ::dup2(errors[1], 2);
    ::close(errors[0]);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::setenv("PPD", ppd.c_str(), 1);
    ::execl(kFilter.c_str(), kFilter.c_str(), "6", "ann", "t", "1", options.c_str(), document.c_str(), nullptr);
    _exit(127);
  }
  ::close(errors[1]);
  std::vector<std::string> writes;
  char message[65536];
  // On this kind of socket each recv yields one message, never two joined, so every entry is one
  // write. The loop ends once the filter's side is closed, which is why the parent gives up its
  // own copy of errors[1] first.
  for (ssize_t got; (got = ::recv(errors[0], message, sizeof message, 0)) > 0;) writes.emplace_back(message, got);
  ::close(errors[0]);
  int status = 0;
  ::waitpid(filter, &status, 0);
  return writes;
}

// The print service reads the status lines of every filter of a job from one pipe: a line written
// in pieces could be cut by another filter's line. Each line, and each message of several lines,
// goes in one write, every line with its prefix.
TEST_F(FilterTest, EveryReportLineIsOneWriteWithItsPrefix) {
  // Two wrong options in one job, to see whether both are reported and how; the options below make
  // a job that prints.
  const std::string two_bad_options = "ColorModel=Purple Gamma=9";
  const std::string settled = "StaplePosition=StapleOnePortrait";
  for (const std::string& options : {two_bad_options, settled}) {
    SCOPED_TRACE(options);
    const std::vector<std::string> writes = ReportWrites(ppd_, options, kDocument);
    ASSERT_FALSE(writes.empty());
    for (const std::string& write : writes) {
      // A write without a final line end would be a piece of a line, which another filter's text
      // could then continue.
      EXPECT_TRUE(write.ends_with('\n')) << "[" << write << "]";
      std::istringstream lines(write);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("ERROR: ") || line.starts_with("PAGE: ") || line.starts_with("INFO: ") ||
                    line.starts_with("NOTICE: ") || line.starts_with("DEBUG: "))
            << "[" << write << "]";
      }
    }
  }
  const std::vector<std::string> refused = ReportWrites(ppd_, two_bad_options, kDocument);
  // Both errors have to arrive as a single message. It is an ASSERT because the lines below index
  // the first entry.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].find("ERROR: ColorModel has no choice 'Purple'"), 0u) << refused[0];
  // The line end before ERROR shows that the second line carries a prefix of its own and is not
  // just a continuation of the first.
  EXPECT_NE(refused[0].find("\nERROR: Gamma has no choice '9'"), std::string::npos) << refused[0];
  const std::vector<std::string> printed = ReportWrites(ppd_, settled, kDocument);
  // Compares whole entries, so the report of page 2 must be a write by itself and not part of a
  // longer one.
  EXPECT_NE(std::find(printed.begin(), printed.end(), "PAGE: 2 1\n"), printed.end());
}

// A PDF (what the print service's pdftopdf hands on for PDF, text and images) becomes PostScript
// through the service's own pdftops, with the copies asked of the device and the pages in the
// colour of the ticket: the job's own ColorModel over the print-color-mode that the service brings
// from the queue's defaults, and a print-color-mode given for the job over the queue's ColorModel.
TEST_F(FilterTest, APdfPrintsThroughThePrintServicesPdftopsInTheTicketsColour) {
  // One page with a red rectangle: red is lost when the page is converted to grey, so the output
  // tells whether the ticket's colour reached the page.
  const std::string pdf =
      cups_test::WritePdf("%!PS\n1 0 0 setrgbcolor 72 72 200 200 rectfill showpage\n", folder_.path() + "/red.pdf");
  const std::string red = test_support::ReadFile(pdf);
  const std::map<std::string, std::string> environment = {{"PPD", ppd_},
                                                          {"CUPS_SERVERBIN", cups_test::SystemServerBin()}};
  struct Case {
    std::string options;
    std::string colour_model;
  };
  // The last two cases put ColorModel after and before print-color-mode; it wins both times, so
  // the order within the options does not decide.
  const Case cases[] = {
      {"", "CMYK"},
      {"print-color-mode=monochrome", "Gray"},
      {"print-color-mode=color ColorModel=Gray", "Gray"},
      {"ColorModel=CMYK print-color-mode=monochrome", "CMYK"},
  };
  for (const Case& c : cases) {
    // Each case runs twice, once with the PDF on standard input and once as a named file, and must
    // give the same results.
    for (const bool named : {false, true}) {
      SCOPED_TRACE(c.options + (named ? ", the file named" : ", on standard input"));
      std::vector<std::string> arguments = {"8", "ann", "Red", "2", c.options};
      if (named) arguments.push_back(pdf);
      const ProgramResult run = RunProgram(kFilter, arguments, named ? "" : red, environment);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      EXPECT_NE(run.out.find(TicketLine("ColorModel", c.colour_model)), std::string::npos) << run.out.substr(0, 3000);
      // The ticket and the page content have to agree: a page still in colour under a Gray ticket
      // fails here, and so does a grey page under CMYK.
      EXPECT_EQ(cups_test::PrintsInColour(run.out), c.colour_model == "CMYK");
      EXPECT_EQ(cups_test::PageCount(run.out), 1);
      // Two copies of a one-page document: the page count stays 1 and the 2 is asked of the
      // device, so the page is not written twice.
      EXPECT_EQ(cups_test::CopiesAsked(run.out), 2);
    }
  }
  // The converter's path is CUPS_SERVERBIN followed by /filter/pdftops. With a folder that does
  // not exist, the error must give that full path and the system's reason.
  const ProgramResult no_converter =
      RunProgram(kFilter, {"8", "ann", "Red", "1", ""}, red, {{"PPD", ppd_}, {"CUPS_SERVERBIN", "/nonexistent"}});
  EXPECT_EQ(no_converter.exit_code, 1);
  EXPECT_NE(no_converter.err.find("ERROR: cannot convert the PDF with the print service's "
                                  "/nonexistent/filter/pdftops: No such file or directory"),
            std::string::npos)
      << no_converter.err;
  // The first line is enough to send the input to pdftops, which then fails on the rest. Its exit
  // status has to become the filter's own failure, with no output.
  const ProgramResult damaged = RunProgram(kFilter, {"8", "ann", "Bad", "1", ""}, "%PDF-1.4\ngarbage\n", environment);
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_NE(damaged.err.find("ERROR: the print service's pdftops exited with status 1 while it converted standard "
                             "input"),
            std::string::npos)
      << damaged.err;
}

TEST(FilterVersion, VersionIsTheProjectsVersionAndNotAJob) {
  // Runs without a PPD and without job arguments, so the option has to be answered before either
  // is required.
  const ProgramResult result = RunProgram(kFilter, {"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string("tarken-cups-filter ") + TARKEN_VERSION + "\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
