// SPDX-License-Identifier: Apache-2.0
// tarken-printer-app end to end, through real clients on loopback: ipptool with CUPS's own test
// files and ours, a private print server with a driverless queue, parallel clients.
#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <regex>
#include <set>
#include <thread>

#include "printer_app/ipp_options.h"
#include "tests/printer_app/printer_app_service.h"

namespace printer_app_test {
namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using ::testing::HasSubstr;

// The document without its ticket lines.
std::string WithoutTicket(const std::string& document) {
  std::string rest;
  std::istringstream in(document);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("%%TARKEN: ")) rest += line + "\n";
  }
  return rest;
}

// The ticket that `tarken ticket` writes for a model-10 printer with these options: what the
// same plug-in through the same host must write into the application's job.
std::vector<std::string> ExpectedTicket(const std::vector<std::string>& assignments) {
  test_support::TemporaryFolder store;
  const std::map<std::string, std::string> environment = {{"TARKEN_STORE", store.path() + "/settings.db"}};
  const std::string tarken = test_support::TarkenPath();
  EXPECT_EQ(
      test_support::RunProgram(tarken, {"printers", "add", "p", "--model", std::to_string(kModel)}, {}, environment)
          .exit_code,
      0);
  std::vector<std::string> words = {"-d", "p", "options", "set"};
  words.insert(words.end(), assignments.begin(), assignments.end());
  const ProgramResult set = test_support::RunProgram(tarken, words, {}, environment);
  EXPECT_EQ(set.exit_code, 0) << set.err;
  return TicketLines(test_support::RunProgram(tarken, {"-d", "p", "ticket"}, {}, environment).out);
}

class PrinterAppTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.AddPrinter(kPrinter, kModel); }

  ProgramResult Print(const std::string& test, const std::string& file, const std::vector<std::string>& definitions) {
    std::vector<std::string> words = {"-f", file};
    for (const std::string& definition : definitions) {
      words.push_back("-d");
      words.push_back(definition);
    }
    words.push_back(TestFile(test));
    return app_.Ipptool(kPrinter, words);
  }

  // The next document that the printer receives.
  std::string NextReceived() { return app_.Sink(kPrinter).Received(++received_).back(); }

  PrinterAppService app_;
  std::size_t received_ = 0;
};

// CUPS's IPP Everywhere suite passes but for what PAPPL 1.3.1 does not offer and what the
// application cannot know: preferred-attributes-supported and overrides-supported (PAPPL has
// neither operation nor attribute), and printer-supply (the copier's toner is not reported to it).
TEST_F(PrinterAppTest, IppEverywhereSuitePassesButForWhatPapplLacks) {
  // printer-up-time must be above 0: the suite wants a printer that has been up a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const ProgramResult attributes = app_.Ipptool(kPrinter, {"/usr/share/cups/ipptool/get-printer-attributes.test"});
  EXPECT_EQ(attributes.exit_code, 0) << attributes.out;

  const ProgramResult suite =
      app_.Ipptool(kPrinter, {"-f", TestFile("letter.pdf"), "/usr/share/cups/ipptool/ipp-everywhere.test"});
  const std::set<std::string> known = {"preferred-attributes-supported", "overrides-supported", "printer-supply",
                                       "printer-supply-description"};
  std::set<std::string> failed_tests, missing;
  const std::regex failed(R"(^\s+(.*\S)\s+\[FAIL\])"), expected(R"(^\s+EXPECTED: (\S+)$)"),
      other(R"(^\s+EXPECTED: .*)");
  std::istringstream lines(suite.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, failed)) failed_tests.insert(match[1]);
    if (std::regex_search(line, match, expected)) {
      missing.insert(match[1]);
    } else {
      EXPECT_FALSE(std::regex_search(line, other)) << line;
    }
    EXPECT_THAT(line, ::testing::Not(HasSubstr("Duplicate"))) << line;
  }
  EXPECT_EQ(failed_tests, std::set<std::string>{"PWG 5100.14 section 5.1/5.2 - Required Operations and Attributes"})
      << suite.out;
  EXPECT_EQ(missing, known) << suite.out;
}

// PostScript keeps every byte with one ticket inserted; PDF becomes PostScript with one ticket;
// the ticket is the one the command line writes for the same options.
TEST_F(PrinterAppTest, PostScriptAndPdfJobsCarryOneTicketForTheirAttributes) {
  const std::vector<std::string> expected =
      ExpectedTicket({"PressProfile=Euroscale", "Gamma=2", "DocComment=hello there", "ColorModel=Gray",
                      "Duplex=ShortEdgeBinding", "DocOwner=" + UserName()});
  struct Case {
    const char* job;
    std::string file;
  };
  const Case cases[] = {{"ps-job", Example("letter.ps")}, {"pdf-job", TestFile("letter.pdf")}};
  std::map<std::string, std::string> jobs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const ProgramResult printed = Print("print-with-options.test", c.file,
                                        {std::string("jobname=") + c.job, "profile=euroscale", "gamma=2",
                                         "comment=hello there", "colormode=monochrome", "sides=two-sided-short-edge"});
    ASSERT_EQ(printed.exit_code, 0) << printed.out << app_.Log();
    ASSERT_THAT(printed.out, HasSubstr("The job completed")) << printed.out << printed.err;
    const std::string received = jobs[c.job] = NextReceived();
    EXPECT_EQ(TicketLines(received), expected);
    EXPECT_EQ(received.find("%!PS-Adobe"), 0U);
  }
  EXPECT_EQ(WithoutTicket(jobs["ps-job"]), WithoutTicket(test_support::ReadFile(Example("letter.ps"))));
  const std::string& pdf_job = jobs["pdf-job"];
  EXPECT_EQ(std::count(pdf_job.begin(), pdf_job.end(), '\n') > 10, true);
  EXPECT_THAT(pdf_job, HasSubstr("%%Page: 2 2"));
}

// A job with a vendor value that its model does not take, or with the password, is aborted before
// anything prints, and says why in its state; so is a job under a bad default.
TEST_F(PrinterAppTest, BadValuesAndThePasswordAbortTheJobBeforeItPrints) {
  struct Case {
    const char* job;
    std::string file;
    const char* format;
    const char* attributes;
    const char* message;
    const char* reason;
  };
  const Case cases[] = {
      {"bad-profile", Example("letter.ps"), "application/postscript", "ATTR keyword press-profile sepia",
       "press-profile takes swop, euroscale", "errors-detected"},
      {"bad-text", Example("letter.ps"), "application/postscript", "ATTR text master-pages ABCD", "master-pages",
       "errors-detected"},
      {"password", Example("letter.ps"), "application/postscript", "ATTR text password secret",
       "password is never taken from a job", "errors-detected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const std::string test = app_.folder() + "/" + c.job + ".test";
    std::ofstream(test) << EndedJobTest(c.job, c.format, c.attributes);
    const ProgramResult ended = app_.Ipptool(kPrinter, {"-v", "-f", c.file, test});
    EXPECT_EQ(ended.exit_code, 0) << ended.out << ended.err;
    EXPECT_THAT(ended.out, HasSubstr("job-state (enum) = aborted"));
    EXPECT_THAT(ended.out, HasSubstr(c.message));
    EXPECT_THAT(ended.out, HasSubstr("job-state-reasons (keyword) = " + std::string(c.reason)));
  }
  EXPECT_EQ(app_.Sink(kPrinter).Count(), 0U);
  EXPECT_THAT(app_.Log(), ::testing::Not(HasSubstr("secret")));

  // Over the control socket PAPPL stores any vendor default; the next job names it.
  const ProgramResult modified = test_support::RunProgram(
      PrinterAppPath(), {"modify", "-d", kPrinter, "-o", "gamma-default=9"}, {}, app_.ClientEnvironment());
  ASSERT_EQ(modified.exit_code, 0) << modified.err << app_.Log();
  const std::string test = app_.folder() + "/after.test";
  std::ofstream(test) << EndedJobTest("after-bad-default", "application/postscript", "");
  const ProgramResult ended = app_.Ipptool(kPrinter, {"-v", "-f", Example("letter.ps"), test});
  EXPECT_THAT(ended.out, HasSubstr("the printer's default gamma"));
  EXPECT_THAT(ended.out, HasSubstr("job-state (enum) = aborted"));
}

// A printer default set over IPP reaches the next job; the job's own value wins over it.
TEST_F(PrinterAppTest, PrinterDefaultsReachTheNextJob) {
  const std::string tests = app_.folder() + "/default.test";
  std::ofstream(tests) << SetPrinterAttributesTest(
      "ATTR keyword press-profile-default custom-3\n\tATTR keyword print-color-mode-default monochrome");
  ASSERT_EQ(app_.Ipptool(kPrinter, {tests}, Administrator()).exit_code, 0) << app_.Log();
  ASSERT_EQ(Print("print-plain.test", Example("letter.ps"), {"jobname=plain"}).exit_code, 0) << app_.Log();
  const std::string plain = NextReceived();
  const std::vector<std::string> custom = ExpectedTicket({"PressProfile=Custom3"});
  std::string custom_ticket;
  for (const std::string& line : custom) custom_ticket += line + "\n";
  EXPECT_EQ(TicketValue(plain, "PressProfile"), TicketValue(custom_ticket, "PressProfile"));
  EXPECT_NE(TicketValue(plain, "PressProfile"), "(missing)");
  EXPECT_EQ(TicketValue(plain, "ColorModel"), "Gray");

  ASSERT_EQ(Print("print-with-options.test", Example("letter.ps"),
                  {"jobname=own", "profile=swop", "gamma=2", "comment=x", "colormode=color", "sides=one-sided"})
                .exit_code,
            0);
  EXPECT_EQ(TicketValue(NextReceived(), "ColorModel"), "CMYK");
}

// sides-default and output-bin-default, which PAPPL does not take, are set over IPP with the other
// defaults of the copier's options: they show in the printer's attributes and reach the next job.
// A bad value, a broken rule, or a request that also sets one of PAPPL's own attributes changes
// nothing, and says why.
TEST_F(PrinterAppTest, SidesAndOutputBinDefaultsAreSetOverIpp) {
  const auto set = [&](const std::string& attributes, const std::string& status,
                       const std::string& printer = kPrinter) {
    const std::string path = app_.folder() + "/set.test";
    std::ofstream(path) << SetPrinterAttributesTest(attributes, status);
    return app_.Ipptool(printer, {path}, Administrator());
  };
  // The printer's defaults as Get-Printer-Attributes shows them, one a line.
  const auto defaults = [&] {
    std::istringstream lines(app_.Ipptool(kPrinter, {"-v", "/usr/share/cups/ipptool/get-printer-attributes.test"}).out);
    std::string shown;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("-default (") != std::string::npos) shown += line + "\n";
    }
    return shown;
  };
  const ProgramResult taken =
      set("ATTR keyword sides-default two-sided-short-edge\n\tATTR keyword output-bin-default mailbox-bin-3\n"
          "\tATTR keyword press-profile-default custom-3",
          "successful-ok");
  ASSERT_EQ(taken.exit_code, 0) << taken.out << app_.Log();
  const std::string shown = defaults();
  EXPECT_EQ(Count(shown, "sides-default (keyword) = two-sided-short-edge"), 1U) << shown;
  EXPECT_EQ(Count(shown, "output-bin-default (keyword) = mailbox-bin-3"), 1U) << shown;
  ASSERT_EQ(Print("print-plain.test", Example("letter.ps"), {"jobname=defaults"}).exit_code, 0) << app_.Log();
  EXPECT_EQ(TicketLines(NextReceived()), ExpectedTicket({"Duplex=DuplexTumble", "OutputBin=MailboxBin3",
                                                         "PressProfile=Custom3", "DocOwner=" + UserName()}));

  struct Refusal {
    const char* attributes;
    const char* status;
    const char* message;
  };
  const Refusal refusals[] = {
      {"ATTR keyword sides-default sideways\n\tATTR keyword output-bin-default default-catch-tray",
       "client-error-attributes-or-values-not-supported", "sides takes one-sided, two-sided-long-edge"},
      {"ATTR keyword output-bin-default top-bin", "client-error-attributes-or-values-not-supported",
       "output-bin takes default-catch-tray, mailbox-bin-1"},
      {"ATTR keyword sides-default one-sided\n\tATTR keyword press-profile-default sepia",
       "client-error-attributes-or-values-not-supported", "press-profile takes swop"},
      {"ATTR keyword sides-default one-sided\n\tATTR text printer-location upstairs",
       "client-error-attributes-or-values-not-supported", "in a request of their own"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.attributes);
    const ProgramResult refused = set(refusal.attributes, refusal.status);
    EXPECT_EQ(refused.exit_code, 0) << refused.out << app_.Log();
    EXPECT_THAT(refused.out, HasSubstr(refusal.message));
  }
  EXPECT_EQ(defaults(), shown) << "a refused request changed the defaults";

  // Model 3's sorter checks Collate, which no printer default sets: a sorter by default would break
  // the rule for every job.
  app_.AddPrinter("sorter", 3);
  const ProgramResult conflicting =
      set("ATTR keyword sides-default two-sided-long-edge\n\tATTR keyword sorter-default on",
          "client-error-conflicting-attributes", "sorter");
  EXPECT_EQ(conflicting.exit_code, 0) << conflicting.out << app_.Log();
  EXPECT_THAT(conflicting.out, HasSubstr("break the option rules"));
}

// 100 jobs from 10 clients at once all arrive whole, each with one ticket.
TEST_F(PrinterAppTest, HundredJobsFromTenParallelClientsArriveWhole) {
  constexpr int kClients = 10, kJobsEach = 10;
  std::vector<std::thread> clients;
  std::vector<int> failures(kClients, 0);
  std::mutex failure_mutex;
  std::string failure;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      for (int job = 0; job < kJobsEach; ++job) {
        const std::string name = "c" + std::to_string(client) + "-j" + std::to_string(job);
        const ProgramResult printed = Print("print-plain.test", Example("letter.ps"), {"jobname=" + name});
        if (printed.exit_code == 0) continue;
        ++failures[static_cast<std::size_t>(client)];
        const std::lock_guard lock(failure_mutex);
        failure = printed.out + printed.err;
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(std::accumulate(failures.begin(), failures.end(), 0), 0) << failure;
  const std::string original = WithoutTicket(test_support::ReadFile(Example("letter.ps")));
  const std::vector<std::string> received = app_.Sink(kPrinter).Received(kClients * kJobsEach);
  EXPECT_EQ(received.size(), static_cast<std::size_t>(kClients * kJobsEach));
  for (const std::string& document : received) {
    EXPECT_EQ(TicketValue(document, "ColorModel"), "CMYK");
    EXPECT_EQ(WithoutTicket(document), original);
  }
}

// A driverless queue of a private print server (lpadmin -m everywhere) sends the application PDF
// with only the standard attributes: they make the ticket's colour model and duplex. JPEG and PNG
// print through it too, and it offers the staple.
TEST_F(PrinterAppTest, ADriverlessQueueOfThePrintServicePrintsWithTheStandardOptions) {
  cups_test::PrintService service;
  const ProgramResult added = service.Run(
      "lpadmin", {"-p", "driverless", "-E", "-v", app_.PrinterUri(kPrinter) + "?snmp=false", "-m", "everywhere"});
  ASSERT_EQ(added.exit_code, 0) << added.out << added.err;
  const int job = service.Submit(
      "driverless", {"-o", "print-color-mode=monochrome", "-o", "sides=two-sided-long-edge", TestFile("letter.pdf")});
  EXPECT_EQ(service.WaitForJob(job, std::chrono::seconds(60)), IPP_JSTATE_COMPLETED) << service.ErrorLog();
  const std::string received = NextReceived();
  EXPECT_EQ(TicketValue(received, "ColorModel"), "Gray");
  EXPECT_EQ(TicketValue(received, "Duplex"), "LongEdgeBinding");
  EXPECT_EQ(TicketLines(received),
            ExpectedTicket({"ColorModel=Gray", "Duplex=LongEdgeBinding", "DocOwner=" + UserName()}));

  // Images print through the same queue, as PostScript with the ticket.
  for (const char* device : {"jpeg", "png16m"}) {
    SCOPED_TRACE(device);
    const std::string image = app_.folder() + "/page." + (std::string(device) == "jpeg" ? "jpg" : "png");
    ASSERT_EQ(test_support::RunProgram(
                  "/usr/bin/gs",
                  {"-q", "-dSAFER", "-sDEVICE=" + std::string(device), "-r30", "-o", image, Example("letter.ps")}, {})
                  .exit_code,
              0);
    const int image_job = service.Submit("driverless", {image});
    EXPECT_EQ(service.WaitForJob(image_job, std::chrono::seconds(60)), IPP_JSTATE_COMPLETED) << service.ErrorLog();
    const std::string printed = NextReceived();
    EXPECT_EQ(printed.find("%!PS-Adobe-3.0"), 0U);
    EXPECT_NE(TicketValue(printed, "ColorModel"), "(missing)");
  }
  // The queue passes the staple: CUPS reads the finishing templates from finishings-col-database.
  const int stapled = service.Submit("driverless", {"-o", "finishings=4", TestFile("letter.pdf")});
  EXPECT_EQ(service.WaitForJob(stapled, std::chrono::seconds(60)), IPP_JSTATE_COMPLETED) << service.ErrorLog();
  const std::string with_staple = NextReceived();
  EXPECT_NE(TicketValue(with_staple, "StaplePosition"), TicketValue(received, "StaplePosition"));
  EXPECT_EQ(TicketValue(with_staple, "Collate"), "on");
}

// The web page in headless Chromium, driven through Selenium as a user does: it loads, shows the
// option with its label from the property pages, and the choice saved there is the next job's.
// The screenshot lands in the build's screenshots/ folder (docs/screenshots keeps one).
TEST_F(PrinterAppTest, AChoiceSavedOnTheWebPageReachesTheNextJob) {
  const std::string screenshot = app_.folder() + "/printer-app-options.png";
  const ProgramResult browsed =
      test_support::RunProgram("/usr/bin/python3",
                               {TestFile("web_page.py"), "options", app_.WebUrl("", Administrator()), kPrinter,
                                "press-profile", "custom-2", screenshot},
                               {}, {{"HOME", app_.folder() + "/home"}});
  ASSERT_EQ(browsed.exit_code, 0) << browsed.out << browsed.err << app_.Log();
  const std::string label = tarken::printer_app::IppOptions(kModel).FindVendor("press-profile")->option->label;
  EXPECT_THAT(browsed.out, HasSubstr("under the label '" + label + ":'"));
  const std::string png = test_support::ReadFile(screenshot);
  ASSERT_EQ(png.substr(0, 4), "\x89PNG");
  const fs::path kept = fs::path(TARKEN_BINARY_DIR).parent_path() / "screenshots";
  fs::create_directories(kept);
  fs::copy_file(screenshot, kept / "printer-app-options.png", fs::copy_options::overwrite_existing);

  ASSERT_EQ(Print("print-plain.test", Example("letter.ps"), {"jobname=after-web"}).exit_code, 0) << app_.Log();
  std::string expected;
  for (const std::string& line : ExpectedTicket({"PressProfile=Custom2"})) expected += line + "\n";
  EXPECT_EQ(TicketValue(NextReceived(), "PressProfile"), TicketValue(expected, "PressProfile"));
}

// In headless Chromium without Avahi or D-Bus: Add Printer makes the printer, and a form that a page
// of another origin posts with the browser's login is refused.
TEST_F(PrinterAppTest, InTheBrowserAddPrinterWorksAndAForeignPostIsRefused) {
  const auto browse = [&](const std::vector<std::string>& words) {
    std::vector<std::string> arguments = {TestFile("web_page.py")};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return test_support::RunProgram("/usr/bin/python3", arguments, {}, {{"HOME", app_.folder() + "/home"}});
  };
  // The page takes a host without a port: the copier's raw port, 9100.
  const ProgramResult added =
      browse({"add-printer", app_.WebUrl("", Administrator()), "webcopier", "tarken-copier-10", "127.0.0.1"});
  ASSERT_EQ(added.exit_code, 0) << added.out << added.err << app_.Log();
  EXPECT_THAT(added.out, HasSubstr("No printers are discovered on the network"));
  const ProgramResult attributes =
      app_.Ipptool("webcopier", {"-v", "/usr/share/cups/ipptool/get-printer-attributes.test"});
  EXPECT_EQ(attributes.exit_code, 0) << attributes.out << app_.Log();
  EXPECT_THAT(app_.Log(), HasSubstr("Printer 'webcopier'"));

  const ProgramResult foreign =
      browse({"foreign-post", app_.WebUrl("", Administrator()), kPrinter, "press-profile", "custom-1"});
  ASSERT_EQ(foreign.exit_code, 0) << foreign.out << foreign.err;
  EXPECT_THAT(foreign.out, HasSubstr("Forbidden")) << foreign.out;
  EXPECT_THAT(app_.Log(), HasSubstr("Refused a form posted from another site"));
}

// A state that the earlier version saved, with its names of the choices, keeps its defaults.
TEST_F(PrinterAppTest, AStateOfTheEarlierVersionKeepsItsDefaults) {
  // PAPPL saves an output bin other than the first.
  const std::string set = app_.folder() + "/set.test";
  std::ofstream(set) << SetPrinterAttributesTest("ATTR keyword output-bin-default mailbox-bin-1");
  ASSERT_EQ(app_.Ipptool(kPrinter, {set}, Administrator()).exit_code, 0) << app_.Log();
  ASSERT_EQ(app_.Stop(), 0) << app_.Log();
  const std::string path = app_.folder() + "/state/tarken-printer-app.state";
  std::string state = test_support::ReadFile(path);
  for (const auto& [line, earlier] : {std::pair<std::string, std::string>{"output-bin-default ", "mailbox-bin3"},
                                      {"press-profile-default ", "custom3"}}) {
    const std::size_t at = state.find("\n" + line);
    ASSERT_NE(at, std::string::npos) << line << state;
    const std::size_t end = state.find('\n', at + 1);
    state.replace(at + 1, end - at - 1, line + earlier);
  }
  std::ofstream(path) << state;
  app_.Start();
  const ProgramResult shown = app_.Ipptool(kPrinter, {"-v", "/usr/share/cups/ipptool/get-printer-attributes.test"});
  EXPECT_THAT(shown.out, HasSubstr("output-bin-default (keyword) = mailbox-bin-3"));
  EXPECT_THAT(test_support::ReadFile(path), HasSubstr("\npress-profile-default custom-3\n"));
  EXPECT_THAT(app_.Log(), HasSubstr("2 default(s) of an earlier version's state read under this version's names"));
}

// SIGTERM ends the application by itself, with its printers saved for the next start.
TEST_F(PrinterAppTest, StopsCleanlyOnSigtermAndKeepsItsPrinters) {
  EXPECT_EQ(app_.Stop(), 0) << app_.Log();
  const std::string state = test_support::ReadFile(app_.folder() + "/state/tarken-printer-app.state");
  EXPECT_THAT(state, HasSubstr(kPrinter));
  // Listening on localhost alone, it announces nothing over DNS-SD.
  EXPECT_THAT(state, ::testing::Not(HasSubstr("DNSSDName")));
}

}  // namespace
}  // namespace printer_app_test
