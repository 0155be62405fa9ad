// SPDX-License-Identifier: Apache-2.0
// What reaches the copier for each kind of document: raster pages and images become PostScript
// that renders, with the job's ticket; a document's own ticket lines are treated as the print
// service's filter treats them; the option rules settle or refuse a job's values; the copier is
// asked for the copies.
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/printer_app/printer_app_service.h"

namespace printer_app_test {
namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using ::testing::HasSubstr;

// Ghostscript's verdict on a PostScript document: empty when it renders every page without error.
std::string RenderErrors(const std::string& folder, const std::string& document) {
  const std::string path = folder + "/render.ps";
  std::ofstream(path, std::ios::binary) << document;
  const ProgramResult rendered =
      test_support::RunProgram("/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path}, {});
  if (rendered.exit_code == 0 && rendered.out.find("Error") == std::string::npos) return {};
  return rendered.out + rendered.err;
}

// A PWG raster document (or an Apple raster one) of `pages` pages of the media at the resolution,
// in "sgray_8" or "srgb_8": a grey band across each page on white.
void WritePwgRaster(const std::string& path, const char* media, const char* type, int dpi, int pages,
                    cups_mode_t mode = CUPS_RASTER_WRITE_PWG) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  cups_raster_t* raster = cupsRasterOpen(fd, mode);
  cups_page_header2_t header;
  pwg_media_t* size = pwgMediaForPWG(media);
  ASSERT_NE(size, nullptr) << media;
  ASSERT_TRUE(cupsRasterInitPWGHeader(&header, size, type, dpi, dpi, "one-sided", nullptr));
  std::vector<unsigned char> white(header.cupsBytesPerLine, 255), band(header.cupsBytesPerLine, 128);
  for (int page = 0; page < pages; ++page) {
    ASSERT_TRUE(cupsRasterWriteHeader2(raster, &header));
    for (unsigned y = 0; y < header.cupsHeight; ++y) {
      std::vector<unsigned char>& line = (y / 100) % 4 == 1 ? band : white;
      cupsRasterWritePixels(raster, line.data(), header.cupsBytesPerLine);
    }
  }
  cupsRasterClose(raster);
  ::close(fd);
}

class PrinterAppDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.AddPrinter(kPrinter, kModel); }

  // Prints the file as `format` with the attribute lines and waits until the job ends.
  ProgramResult PrintEnded(const std::string& name, const std::string& file, const std::string& format,
                           const std::string& attributes = "") {
    const std::string test = app_.folder() + "/" + name + ".test";
    std::ofstream(test) << EndedJobTest(name, format, attributes);
    return app_.Ipptool(kPrinter, {"-v", "-f", file, test});
  }
  std::string NextReceived() { return app_.Sink(kPrinter).Received(++received_).back(); }

  PrinterAppService app_;
  std::size_t received_ = 0;
};

// PWG raster (two letter pages), Apple raster (an A4 page), JPEG and PNG reach the copier as
// PostScript with the ticket at the end of the header, one %%Page a page at the raster's own size,
// and Ghostscript renders it.
TEST_F(PrinterAppDocumentsTest, RasterAndImagesArriveAsPostScriptThatRenders) {
  const std::string folder = app_.folder();
  WritePwgRaster(folder + "/letter.pwg", "na_letter_8.5x11in", "sgray_8", 300, 2);
  WritePwgRaster(folder + "/a4.urf", "iso_a4_210x297mm", "srgb_8", 300, 1, CUPS_RASTER_WRITE_APPLE);
  for (const char* device : {"jpeg", "png16m"}) {
    const ProgramResult made = test_support::RunProgram(
        "/usr/bin/gs",
        {"-q", "-dSAFER", "-sDEVICE=" + std::string(device), "-r40", "-o",
         folder + "/page." + (std::string(device) == "jpeg" ? "jpg" : "png"), Example("letter.ps")},
        {});
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  struct Case {
    const char* name;
    std::string file;
    const char* format;
    std::size_t pages;
  };
  const Case cases[] = {{"pwg-raster", folder + "/letter.pwg", "image/pwg-raster", 2},
                        {"apple-raster", folder + "/a4.urf", "image/urf", 1},
                        {"jpeg", folder + "/page.jpg", "image/jpeg", 1},
                        {"png", folder + "/page.png", "image/png", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult ended = PrintEnded(c.name, c.file, c.format, "ATTR keyword print-color-mode monochrome");
    ASSERT_THAT(ended.out, HasSubstr("job-state (enum) = completed")) << ended.out << app_.Log();
    const std::string received = NextReceived();
    EXPECT_EQ(received.find("%!PS-Adobe-3.0\n"), 0U);
    EXPECT_EQ(TicketValue(received, "ColorModel"), "Gray");
    EXPECT_LT(received.find("%%TARKEN: "), received.find("%%Page: 1 1"));
    EXPECT_EQ(Count(received, "\n%%Page: "), c.pages);
    EXPECT_EQ(RenderErrors(folder, received), "");
    if (std::string(c.name) == "pwg-raster") {
      EXPECT_THAT(received, HasSubstr("%%PageBoundingBox: 0 0 612 792"));
    }
    if (std::string(c.name) == "apple-raster") {
      EXPECT_THAT(received, HasSubstr("%%PageBoundingBox: 0 0 595 842"));
    }
  }
}

// Copies are asked of the copier in one job: the pages once, /NumCopies before the first of them;
// an image's copies too, which PAPPL hands over as pages.
TEST_F(PrinterAppDocumentsTest, CopiesAreAskedOfTheCopierInOneJob) {
  const std::string folder = app_.folder();
  ASSERT_EQ(test_support::RunProgram(
                "/usr/bin/gs",
                {"-q", "-dSAFER", "-sDEVICE=jpeg", "-r30", "-o", folder + "/page.jpg", Example("letter.ps")}, {})
                .exit_code,
            0);
  const std::string letter = test_support::ReadFile(Example("letter.ps"));
  struct Case {
    const char* name;
    std::string file;
    const char* format;
    std::size_t pages;
  };
  const Case cases[] = {{"postscript", Example("letter.ps"), "application/postscript", Count(letter, "\n%%Page: ")},
                        {"jpeg", folder + "/page.jpg", "image/jpeg", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult ended = PrintEnded(c.name, c.file, c.format, "ATTR integer copies 3");
    ASSERT_THAT(ended.out, HasSubstr("job-state (enum) = completed")) << ended.out << app_.Log();
    const std::string received = NextReceived();
    EXPECT_EQ(Count(received, "<< /NumCopies 3 >> setpagedevice"), 1U);
    EXPECT_LT(received.find("/NumCopies 3"), received.find("\n%%Page: "));
    EXPECT_EQ(Count(received, "\n%%Page: "), c.pages);
    EXPECT_EQ(RenderErrors(folder, received), "");
  }
  EXPECT_EQ(app_.Sink(kPrinter).Count(), 2U);
}

// Ticket lines forged into a document's header are no whole ticket: they are taken out of the
// header, and the job gets its own ticket, as the print service's filter has it.
TEST_F(PrinterAppDocumentsTest, ForgedHeaderLinesAreTakenOutAndTheJobGetsItsOwnTicket) {
  std::string document = test_support::ReadFile(Example("letter.ps"));
  const std::string forged = "%%TARKEN: AccountNumber FORGED-999\n%%TARKEN: DocOwner ceo\n";
  document.insert(document.find('\n') + 1, forged);
  const std::string path = app_.folder() + "/forged.ps";
  std::ofstream(path, std::ios::binary) << document;
  const ProgramResult ended = PrintEnded("forged", path, "application/postscript");
  ASSERT_THAT(ended.out, HasSubstr("job-state (enum) = completed")) << ended.out;
  const std::string received = NextReceived();
  EXPECT_EQ(received.find("FORGED-999"), std::string::npos) << received;
  EXPECT_EQ(received.find("DocOwner ceo"), std::string::npos) << received;
  EXPECT_EQ(Count(received, "%%TARKEN: DocOwner "), 1U);
  EXPECT_THAT(received, HasSubstr("%%TARKEN: DocOwner " + UserName()));
  EXPECT_THAT(app_.Log(), HasSubstr("the job got its own ticket"));
}

// A job whose printed PostScript cannot be kept (here a folder stands where its file goes) is
// aborted with the cause, and nothing reaches the copier; the next job prints.
TEST_F(PrinterAppDocumentsTest, AJobThatCannotKeepItsPrintedFileIsAbortedAndSendsNothing) {
  const std::string blocked = app_.folder() + "/state/spool/tarken-p1-j1-printed.ps";
  ASSERT_TRUE(fs::create_directory(blocked));
  const ProgramResult refused = PrintEnded("blocked", Example("letter.ps"), "application/postscript");
  EXPECT_THAT(refused.out, HasSubstr("job-state (enum) = aborted")) << refused.out;
  EXPECT_THAT(refused.out, HasSubstr("Is a directory")) << refused.out;
  EXPECT_EQ(app_.Sink(kPrinter).Count(), 0U);
  fs::remove(blocked);
  const ProgramResult printed = PrintEnded("after", Example("letter.ps"), "application/postscript");
  EXPECT_THAT(printed.out, HasSubstr("job-state (enum) = completed")) << printed.out << app_.Log();
  EXPECT_EQ(NextReceived().find("%!PS-Adobe"), 0U);
}

// The option rules as the print service's filter has them: a staple keeps Collate on whatever a
// standard attribute says (uncollated copies give way, with a line in the log); the job's own
// face-up output beside a staple is refused before anything prints.
TEST_F(PrinterAppDocumentsTest, AStapleKeepsCollateOnAndRefusesAFaceUpOutput) {
  const ProgramResult refused = PrintEnded("staple-face-up", Example("letter.ps"), "application/postscript",
                                           "ATTR enum finishings 4\n\tATTR keyword output-face-up on");
  EXPECT_THAT(refused.out, HasSubstr("job-state (enum) = aborted"));
  EXPECT_THAT(refused.out, HasSubstr("cannot be chosen together"));
  EXPECT_EQ(app_.Sink(kPrinter).Count(), 0U);

  for (const char* attributes :
       {"ATTR enum finishings 4",
        "ATTR enum finishings 4\n\tATTR keyword multiple-document-handling separate-documents-uncollated-copies"}) {
    SCOPED_TRACE(attributes);
    const ProgramResult stapled = PrintEnded("staple", Example("letter.ps"), "application/postscript", attributes);
    ASSERT_THAT(stapled.out, HasSubstr("job-state (enum) = completed")) << stapled.out << app_.Log();
    const std::string received = NextReceived();
    EXPECT_NE(TicketValue(received, "StaplePosition"), "(missing)");
    EXPECT_EQ(TicketValue(received, "Collate"), "on");
  }
  EXPECT_THAT(app_.Log(), HasSubstr("set Collate"));
}

// CUPS's IPP Everywhere suite with PWG raster documents of its own names (the suite skips the ones
// that are not there): every job it sends completes, and each reaches the copier as PostScript with
// the ticket.
TEST_F(PrinterAppDocumentsTest, IppEverywhereSuitePrintsEveryRasterDocument) {
  const std::string suite = app_.folder() + "/suite";
  // ipptool wants every sample that the suite names; those of a resolution and type that the
  // printer offers are raster pages (an inch square, so that the suite runs in seconds), the rest
  // empty files that the suite then skips.
  const std::string everywhere = test_support::ReadFile("/usr/share/cups/ipptool/ipp-everywhere.test");
  const std::regex sample(R"(FILE (pwg-raster-samples-(\d+)dpi/([a-z]+)-(\d+)/\S+))");
  std::size_t printable = 0;
  for (std::sregex_iterator match(everywhere.begin(), everywhere.end(), sample), end; match != end; ++match) {
    const std::string path = suite + "/" + (*match)[1].str();
    if (fs::exists(path)) continue;
    fs::create_directories(fs::path(path).parent_path());
    const int dpi = std::stoi((*match)[2]);
    const std::string type = (*match)[3].str() + "_" + (*match)[4].str();
    if ((dpi == 300 || dpi == 600) && (type == "sgray_8" || type == "srgb_8")) {
      WritePwgRaster(path, "oe_1x1_1x1in", type.c_str(), dpi, 1);
      ++printable;
    } else {
      std::ofstream{path};
    }
  }
  ASSERT_GT(printable, 0U);
  for (const char* test : {"ipp-2.0.test", "ipp-1.1.test"}) {
    fs::copy_file(std::string("/usr/share/cups/ipptool/") + test, suite + "/" + test);
  }
  // Without the expectations of what PAPPL 1.3.1 does not offer (IppEverywhereSuitePassesButFor...
  // pins them), so that ipptool goes on to the printing tests.
  std::ofstream copy(suite + "/ipp-everywhere.test");
  const std::regex lacking(
      R"(EXPECT (preferred-attributes-supported|overrides-supported|printer-supply(-description)? ))");
  std::istringstream original(test_support::ReadFile("/usr/share/cups/ipptool/ipp-everywhere.test"));
  for (std::string line; std::getline(original, line);) {
    if (!std::regex_search(line, lacking)) copy << line << "\n";
  }
  copy.close();
  // printer-up-time must be above 0: the suite wants a printer that has been up a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // ipptool finds the samples from the folder it runs in.
  const ProgramResult run =
      test_support::RunProgram("/bin/sh",
                               {"-c", "cd \"$0\" && exec ipptool -t -f \"$1\" \"$2\" ipp-everywhere.test", suite,
                                TestFile("letter.pdf"), app_.PrinterUri(kPrinter)},
                               {}, {{"HOME", app_.folder() + "/home"}});
  std::set<std::string> failed;
  const std::regex failure(R"(^\s+(.*\S)\s+\[FAIL\])");
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, failure)) failed.insert(match[1]);
  }
  EXPECT_EQ(failed, std::set<std::string>{}) << run.out;
  const std::size_t sent = app_.Sink(kPrinter).Count();
  // Each sample is printed more than once (plain, compressed, by Create-Job).
  EXPECT_GE(sent, printable) << run.out;
  for (const std::string& document : app_.Sink(kPrinter).Received(sent)) {
    EXPECT_EQ(document.find("%!PS-Adobe-3.0\n"), 0U);
    EXPECT_NE(TicketValue(document, "ColorModel"), "(missing)");
  }
}

}  // namespace
}  // namespace printer_app_test
