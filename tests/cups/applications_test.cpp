// SPDX-License-Identifier: Apache-2.0
// Printing from applications through the print service's own chain: documents of every kind that
// a desktop sends (PDF, text, images, PostScript of several generators) reach the copier through
// CUPS's converters and pstops, with the standard options that print dialogs and IPP send, and
// the job ticket once at the end of the header; the copier makes the copies. One print system
// serves every case of the suite.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/cups/received_document.h"
#include "tests/support/run_program.h"

namespace {

using cups_test::FindTickets;
using cups_test::PrintService;
using cups_test::TicketPlacement;
using test_support::ProgramResult;

constexpr const char* kQueue = "copier";       // model 10: Duplex and StaplePosition choices
constexpr const char* kFlagQueue = "flagged";  // model 1: duplex and staple as on/off flags

// Three pages, each showing its number, so that the order of pages can be read back.
const std::string kThreePages =
    "%!PS-Adobe-3.0\n%%Title: Three\n%%Pages: 3\n%%EndComments\n"
    "%%BeginProlog\n/P { /Helvetica findfont 24 scalefont setfont 72 700 moveto } def\n%%EndProlog\n"
    "%%Page: 1 1\nP (One) show showpage\n%%Page: 2 2\nP (Two) show showpage\n"
    "%%Page: 3 3\nP (Three) show showpage\n%%Trailer\n%%EOF\n";

std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : "";
}

std::string TicketLine(const std::string& keyword, const std::string& value) {
  return "%%TARKEN: " + keyword + " " + value + "\r\n";
}

class ApplicationsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = new PrintService();
    folder_ = new test_support::TemporaryFolder();
    for (const auto& [queue, model] : {std::pair{kQueue, "10"}, std::pair{kFlagQueue, "1"}}) {
      const ProgramResult added = service_->Run(
          service_->driver_tarken(), {"queue", "add", queue, "--device", service_->PrinterUri(), "--model", model});
      ASSERT_EQ(added.exit_code, 0) << added.err;
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete service_;
  }

  static std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_->path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A file made by a program from the three pages, such as Ghostscript's PDF writer.
  static std::string Converted(const std::string& name, const std::string& program,
                               std::vector<std::string> arguments) {
    const std::string path = folder_->path() + "/" + name;
    for (std::string& word : arguments) {
      if (word == "IN") word = Write("three.ps", kThreePages);
      if (const std::size_t at = word.find("OUT"); at != std::string::npos) word.replace(at, 3, path);
    }
    const ProgramResult made = test_support::RunProgram(cups_test::SystemProgram(program), arguments);
    EXPECT_EQ(made.exit_code, 0) << program << ": " << made.err;
    return path;
  }

  // Prints with lp and returns the document that the printer received; the job must complete.
  static std::string Print(const std::string& queue, const std::vector<std::string>& arguments) {
    const std::size_t before = service_->ReceivedCount();
    const int job = service_->Submit(queue, arguments);
    EXPECT_EQ(service_->WaitForJob(job), IPP_JSTATE_COMPLETED) << service_->ErrorLog();
    const std::vector<std::string> received = service_->Received(before + 1);
    last_attributes_ = service_->ReceivedAttributes(before);
    return received.at(before);
  }

  // The ticket of a document that must carry exactly one, at the end of its header.
  static std::string OneTicket(const std::string& document) {
    const TicketPlacement placement = FindTickets(document);
    EXPECT_EQ(placement.tickets.size(), 1u) << document.substr(0, 4000);
    EXPECT_TRUE(placement.at_end_of_header) << document.substr(0, 4000);
    return placement.tickets.empty() ? std::string() : placement.tickets.front();
  }

  // Prints the copy job and checks what the copier receives (CopyCase).
  template <class Case>
  static void CheckCopies(const Case& c) {
    std::string what = c.file.substr(c.file.rfind('/') + 1);
    for (const std::string& word : c.options) what += " " + word;
    SCOPED_TRACE(what);
    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.file);
    const std::string document = Print(kQueue, arguments);
    const std::string ticket = OneTicket(document);
    for (const std::string& line : c.lines) EXPECT_NE(ticket.find(line), std::string::npos) << line << ticket;
    EXPECT_EQ(cups_test::PageCount(document), c.sheet_sides);
    EXPECT_EQ(cups_test::CopiesAsked(document), 2);
    if (c.file.ends_with("three.ps")) {
      EXPECT_EQ(cups_test::ShownTexts(document), (std::vector<std::string>{"One", "Two", "Three"}));
    }
    EXPECT_EQ(cups_test::RenderingError(document), "");
  }

  static PrintService* service_;
  static test_support::TemporaryFolder* folder_;
  static std::string last_attributes_;
};

PrintService* ApplicationsTest::service_ = nullptr;
test_support::TemporaryFolder* ApplicationsTest::folder_ = nullptr;
std::string ApplicationsTest::last_attributes_;

TEST_F(ApplicationsTest, DocumentsOfEveryKindArriveWithOneTicketAndRender) {
  const std::string three = Write("three.ps", kThreePages);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"PostScript written by hand", three},
      {"PostScript from Ghostscript's ps2write",
       Converted("ps2write.ps", "gs",
                 {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ps2write", "-sOutputFile=OUT", "IN"})},
      {"PDF", Converted("three.pdf", "gs",
                        {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=OUT", "IN"})},
      {"PostScript from poppler's pdftops",
       Converted("pdftops.ps", "pdftops", {folder_->path() + "/three.pdf", "OUT"})},
      {"a PNG image", Converted("page.png", "gs",
                                {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r30", "-dLastPage=1",
                                 "-sOutputFile=OUT", "IN"})},
      {"plain text", Write("notes.txt", "First line of a note\nSecond line\n")},
      {"PostScript after a ^D", Write("ctrl-d.ps", "\x04" + kThreePages)},
      {"PostScript after PJL", Write("pjl.ps", "\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n" +
                                                   kThreePages + "\x1b%-12345X@PJL EOJ\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string document = Print(kQueue, {"-o", "ColorModel=Gray", c.file});
    const std::string ticket = OneTicket(document);
    EXPECT_NE(ticket.find(TicketLine("ColorModel", "Gray")), std::string::npos) << ticket;
    EXPECT_NE(ticket.find(TicketLine("DocOwner", UserName())), std::string::npos) << ticket;
    EXPECT_EQ(cups_test::RenderingError(document), "");
  }
}

// A copy job as the copier receives it: one set of the pages, the copies asked of the device in the
// PostScript, the ticket's lines, and pages that render.
struct CopyCase {
  std::string file;
  std::vector<std::string> options;
  int sheet_sides;  // of the one set
  std::vector<std::string> lines;
};

// The copier makes the copies: it gets one set of the pages and the number of copies (the chain
// asks for them in the PostScript), so that the ticket's Collate and staple apply to each set. A
// staple keeps Collate on whatever the job's collate says (the Tray page's rule).
TEST_F(ApplicationsTest, TheCopierGetsOneSetOfEveryKindOfDocumentAndStaplesEachSet) {
  const std::string stapled = TicketLine("StaplePosition", "StapleOnePortrait"), collated = TicketLine("Collate", "on");
  const std::string pdf = Converted(
      "three.pdf", "gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=OUT", "IN"});
  const CopyCase cases[] = {
      {Write("three.ps", kThreePages), {"-n", "2", "-o", "finishings=4"}, 3, {stapled, collated}},
      {pdf, {"-n", "2", "-o", "finishings=4"}, 3, {stapled, collated}},
      {pdf, {"-n", "2", "-o", "finishings=4", "-o", "collate=false"}, 3, {stapled, collated}},
      {Converted("page.png", "gs",
                 {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r30", "-dLastPage=1",
                  "-sOutputFile=OUT", "IN"}),
       {"-n", "2", "-o", "finishings=4"},
       1,
       {stapled, collated}},
      {Write("notes.txt", "First line of a note\nSecond line\n"),
       {"-n", "2", "-o", "finishings=4"},
       1,
       {stapled, collated}},
  };
  for (const CopyCase& c : cases) CheckCopies(c);
}

// Copies of documents that the chain could not repeat whole (ps2write's PostScript, whose second
// copy failed in its own procedures, and images, which gained an error page) render whole, and
// collate= is the ticket's Collate.
TEST_F(ApplicationsTest, CollatedCopiesOfEveryDocumentRenderWhole) {
  const std::string unstapled = TicketLine("StaplePosition", "StapleOff");
  const CopyCase cases[] = {
      {Converted("ps2write.ps", "gs",
                 {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ps2write", "-sOutputFile=OUT", "IN"}),
       {"-n", "2", "-o", "collate=true"},
       3,
       {unstapled, TicketLine("Collate", "on")}},
      {Converted("page.png", "gs",
                 {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r30", "-dLastPage=1",
                  "-sOutputFile=OUT", "IN"}),
       {"-n", "2", "-o", "collate=true"},
       1,
       {unstapled, TicketLine("Collate", "on")}},
      {Write("three.ps", kThreePages),
       {"-n", "2", "-o", "collate=false"},
       3,
       {unstapled, TicketLine("Collate", "off")}},
  };
  for (const CopyCase& c : cases) CheckCopies(c);
}

// Pages chosen and pages per sheet are still the chain's.
TEST_F(ApplicationsTest, PagesChosenAndPagesPerSheetAreTheChains) {
  const std::string three = Write("three.ps", kThreePages);
  EXPECT_EQ(cups_test::ShownTexts(Print(kQueue, {"-o", "page-ranges=1-2", three})),
            (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(cups_test::PageCount(Print(kQueue, {"-o", "number-up=2", three})), 2);
}

TEST_F(ApplicationsTest, TheStandardOptionsOfDialogsReachTheTicketOrAreLeftToThePrintService) {
  const std::string three = Write("three.ps", kThreePages);
  struct Case {
    const char* queue;
    std::vector<std::string> options;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {kQueue, {"-o", "finishings=4"}, {TicketLine("StaplePosition", "StapleOnePortrait")}},
      {kFlagQueue, {"-o", "finishings=4"}, {TicketLine("Staple", "on")}},
      {kQueue, {"-o", "sides=two-sided-long-edge"}, {TicketLine("Duplex", "LongEdgeBinding")}},
      // The flag DuplexFlag is the ticket's duplex line on this model.
      {kFlagQueue, {"-o", "sides=two-sided-long-edge"}, {TicketLine("Duplex", "LongEdgeBinding")}},
      {kQueue, {"-o", "gamma=1000", "-o", "brightness=120", "-o", "mirror"}, {TicketLine("Gamma", "4")}},
      {kQueue, {"-o", "collate=true", "-n", "1"}, {TicketLine("Collate", "on")}},
  };
  // The paper size is the print service's: pstops writes it into the document.
  EXPECT_NE(Print(kQueue, {"-o", "media=A4", three}).find("*PageSize A4"), std::string::npos);
  for (const Case& c : cases) {
    std::string what = c.queue;
    for (const std::string& word : c.options) what += " " + word;
    SCOPED_TRACE(what);
    std::vector<std::string> arguments = c.options;
    arguments.push_back(three);
    const std::string ticket = OneTicket(Print(c.queue, arguments));
    for (const std::string& line : c.lines) EXPECT_NE(ticket.find(line), std::string::npos) << line << ticket;
  }
}

// The print service runs the chain once for each document of a job (each banner page, each file)
// and the copier gets them one after the other as one job: the ticket stands once, in the first
// document's header.
TEST_F(ApplicationsTest, BannerPagesAndMultiFileJobsCarryTheTicketOnce) {
  const std::string three = Write("three.ps", kThreePages);
  struct Case {
    std::vector<std::string> arguments;
    int least_pages;
  };
  const Case cases[] = {
      {{"-o", "job-sheets=standard", three}, 4},
      {{"-o", "job-sheets=standard,standard", three}, 5},
      {{three, Write("notes.txt", "First line of a note\n")}, 4},
      {{"-o", "job-sheets=standard", "-n", "2", "-o", "finishings=4", three, three}, 7},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& word : c.arguments) what += word.substr(word.rfind('/') + 1) + " ";
    SCOPED_TRACE(what);
    const std::string document = Print(kQueue, c.arguments);
    const TicketPlacement placement = FindTickets(document);
    EXPECT_EQ(placement.tickets.size(), 1u) << document.substr(0, 4000);
    EXPECT_TRUE(placement.at_end_of_header) << "in the first document's header";
    EXPECT_GE(cups_test::PageCount(document), c.least_pages) << "the banners and the documents' pages";
    const std::vector<std::string> shown = cups_test::ShownTexts(document);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::min<std::size_t>(3, shown.size())),
              (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(cups_test::RenderingError(document), "");
  }
}

TEST_F(ApplicationsTest, TheDriverListOffersTheElevenModelsAndLpadminInstallsOne) {
  if (!PrintService::ListsDrivers()) GTEST_SKIP() << "the print server cannot list drivers without cups-driverd";
  const ProgramResult listed = service_->Run("lpinfo", {"-m"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  for (int model = 1; model <= 11; ++model) {
    const std::string entry = "tarken/tarken-copier-" + std::to_string(model) + ".ppd Tarken Colour Copier " +
                              std::to_string(model) + ", tarken\n";
    EXPECT_NE(listed.out.find(entry), std::string::npos) << entry << listed.out;
  }
  const ProgramResult added = service_->Run(
      "lpadmin", {"-p", "listed", "-E", "-v", service_->PrinterUri(), "-m", "tarken/tarken-copier-3.ppd"});
  ASSERT_EQ(added.exit_code, 0) << added.err;
  OneTicket(Print("listed", {Write("three.ps", kThreePages)}));
}

}  // namespace
