// SPDX-License-Identifier: Apache-2.0
// The driver in a real print system: queues made by `tarken queue add` on a private print server
// that sends to an IPP printer keeping what it receives. What reaches the printer is the document
// as the print service's chain (pstops) writes it, with the job ticket of the job's options once,
// at the end of its header.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/cups/received_document.h"
#include "tests/support/run_program.h"

namespace {

using cups_test::PrintService;
using test_support::ProgramResult;
using test_support::TarkenPath;

constexpr const char* kQueue = "copier";
constexpr int kModel = 10;

// A document of two pages with line ends of every kind, a long line and bytes above 127.
std::string Document(const std::string& title) {
  return "%!PS-Adobe-3.0\r\n%%Title: " + title + "\n%%Pages: 2\r%%EndComments\r\n%%BeginProlog\n/F {} def\n" +
         "%%EndProlog\n%%Page: 1 1\n(" + std::string(300, 'x') + ") pop\n(\xe9\xff\x80) pop showpage\n" +
         "%%Page: 2 2\r\nshowpage\r\n%%Trailer\n%%EOF\n";
}

// The one ticket of a received document, which must stand at the end of its header; the pages
// of the document must have passed too.
std::string OneTicket(const std::string& received) {
  const cups_test::TicketPlacement placement = cups_test::FindTickets(received);
  EXPECT_EQ(placement.tickets.size(), 1u) << received;
  EXPECT_TRUE(placement.at_end_of_header) << received;
  EXPECT_NE(received.find("(" + std::string(300, 'x') + ") pop"), std::string::npos) << received;
  return placement.tickets.empty() ? std::string() : placement.tickets.front();
}

// The one ticket of a received document that carried its own ticket when it was sent: pstops
// copies it among the header's comments, and the filter adds none.
std::string CarriedTicket(const std::string& received) {
  const cups_test::TicketPlacement placement = cups_test::FindTickets(received);
  EXPECT_EQ(placement.tickets.size(), 1u) << received;
  EXPECT_TRUE(placement.in_header) << received;
  return placement.tickets.empty() ? std::string() : placement.tickets.front();
}

std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : "";
}

class PrintServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult added =
        service_.Run(service_.driver_tarken(),
                     {"queue", "add", kQueue, "--device", service_.PrinterUri(), "--model", std::to_string(kModel)});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    // What lpadmin warns of, the administrator hears from tarken too.
    EXPECT_EQ(added.err,
              "tarken: warning: the print service says: printer drivers are deprecated and will stop "
              "working in a future version of CUPS\n");
  }

  ProgramResult Tarken(std::vector<std::string> arguments, const std::string& input = {}) const {
    arguments.insert(arguments.begin(), {"--store", store_});
    return service_.Run(TarkenPath(), arguments, input);
  }

  std::string WriteDocument(const std::string& name, const std::string& text) const {
    const std::string path = folder_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The ticket that `tarken ticket` writes for a printer with these options over the first-time
  // defaults, stored by `tarken options set` on a store of its own.
  std::string TicketFor(const std::vector<std::pair<std::string, std::string>>& assignments) const {
    const std::string store = folder_.path() + "/expected-" + std::to_string(++expected_stores_) + ".db";
    std::vector<std::string> words = {"--store", store, "options", "set"};
    for (const auto& [name, value] : assignments) words.push_back(name + "=" + value);
    if (!assignments.empty()) {
      const ProgramResult set = test_support::RunProgram(TarkenPath(), words);
      EXPECT_EQ(set.exit_code, 0) << set.err;
    }
    const ProgramResult ticket = test_support::RunProgram(TarkenPath(), {"--store", store, "ticket"});
    EXPECT_EQ(ticket.exit_code, 0) << ticket.err;
    return ticket.out;
  }

  test_support::TemporaryFolder folder_;
  std::string store_ = folder_.path() + "/settings.db";
  mutable int expected_stores_ = 0;
  PrintService service_;
};

TEST_F(PrintServiceTest, OneChoiceOfEveryPageReachesThePrinterInTheTicket) {
  const std::string document = Document("Report");
  const std::string file = WriteDocument("report.ps", document);
  const int job = service_.Submit(kQueue, {"-o", "Spool=Hold", "-o", "ColorModel=Gray", "-o", "Seps=Quark", "-o",
                                           "StaplePosition=StapleOnePortrait", "-o", "DocComment='two words'", file});
  EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::vector<std::string> received = service_.Received(1);
  const std::string ticket = TicketFor({{"Spool", "Hold"},
                                        {"ColorModel", "Gray"},
                                        {"Seps", "Quark"},
                                        {"StaplePosition", "StapleOnePortrait"},
                                        {"DocComment", "two words"},
                                        {"DocOwner", UserName()}});
  for (const char* line : {"%%TARKEN: Spool Hold\r\n", "%%TARKEN: ColorModel Gray\r\n",
                           "%%TARKEN: StaplePosition StapleOnePortrait\r\n", "%%TARKEN: DocComment two words\r\n"}) {
    EXPECT_NE(ticket.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(OneTicket(received[0]), ticket);
}

TEST_F(PrintServiceTest, DefaultsChangedForTheQueueShowInTheNextJob) {
  // lpadmin marks the default in the queue's printer description; lpoptions keeps the user's own
  // default, which lp sends with every job.
  const ProgramResult marked = service_.Run("lpadmin", {"-p", kQueue, "-o", "ColorModel=Gray"});
  ASSERT_EQ(marked.exit_code, 0) << marked.err;
  const ProgramResult own = service_.Run("lpoptions", {"-p", kQueue, "-o", "Gamma=2"});
  ASSERT_EQ(own.exit_code, 0) << own.err;
  const std::string document = Document("Defaults");
  const int job = service_.Submit(kQueue, {WriteDocument("defaults.ps", document)});
  EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  EXPECT_EQ(OneTicket(service_.Received(1)[0]),
            TicketFor({{"ColorModel", "Gray"}, {"Gamma", "2"}, {"DocOwner", UserName()}}));
}

// CUPS stops a job whose filter fails (ErrorPolicy governs only the backend's failures), so the
// job waits, stopped, with the filter's message for its owner and administrator to read; the queue
// goes on with the next job.
TEST_F(PrintServiceTest, ABadOptionStopsThatJobWithTheFiltersMessageAndTheNextJobPrints) {
  const int bad = service_.Submit(kQueue, {"-o", "ColorModel=Purple", WriteDocument("bad.ps", Document("Bad"))});
  EXPECT_EQ(service_.WaitForJob(bad), IPP_JSTATE_STOPPED);
  EXPECT_NE(service_.ErrorLog().find("ColorModel has no choice 'Purple'"), std::string::npos) << service_.ErrorLog();
  const int secret = service_.Submit(kQueue, {"-o", "Password=secret", WriteDocument("p.ps", Document("P"))});
  EXPECT_EQ(service_.WaitForJob(secret), IPP_JSTATE_STOPPED);
  // The server itself logs the job's options, which is why the password never travels as one; the
  // filter's own message does not repeat it.
  const std::string log = service_.ErrorLog();
  const std::size_t refusal = log.find("the account password is never taken from job options");
  ASSERT_NE(refusal, std::string::npos) << log;
  const std::string refusal_line = log.substr(refusal, log.find('\n', refusal) - refusal);
  EXPECT_EQ(refusal_line.find("secret"), std::string::npos) << refusal_line;
  EXPECT_EQ(service_.ReceivedCount(), 0u);

  const int next = service_.Submit(kQueue, {WriteDocument("next.ps", Document("Next"))});
  EXPECT_EQ(service_.WaitForJob(next), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  EXPECT_EQ(OneTicket(service_.Received(1)[0]), TicketFor({{"DocOwner", UserName()}}));
  const ProgramResult queue = service_.Run("lpstat", {"-p", kQueue});
  EXPECT_NE(queue.out.find("enabled"), std::string::npos) << queue.out;
}

// Many jobs stopped at once, each with another filter of its job writing beside it (pstops; for PDF
// pdftopdf and pdftops too): the job's status line ("lpstat -l") is the filter's reason for every
// one, never another filter's line nor "Filter failed".
TEST_F(PrintServiceTest, ABadOptionOnALoadedMachineShowsTheFiltersReasonForEachJob) {
  const std::string postscript = WriteDocument("bad.ps", Document("Bad"));
  const std::string pdf = cups_test::WritePdf(test_support::ReadFile(postscript), folder_.path() + "/bad.pdf");
  constexpr int kJobs = 20;
  std::vector<std::future<int>> submitted;
  for (int i = 0; i < kJobs; ++i) {
    submitted.push_back(std::async(std::launch::async, [&, i] {
      return service_.Submit(kQueue, {"-o", "ColorModel=Purple", i % 4 == 0 ? pdf : postscript});
    }));
  }
  for (std::future<int>& job : submitted) EXPECT_EQ(service_.WaitForJob(job.get()), IPP_JSTATE_STOPPED);
  const ProgramResult listed = service_.Run("lpstat", {"-l", "-o", kQueue});
  std::istringstream lines(listed.out);
  int reasons = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Status:") == std::string::npos) continue;
    EXPECT_NE(line.find("Status: ColorModel has no choice 'Purple' (choices: Gray CMYK)"), std::string::npos) << line;
    ++reasons;
  }
  EXPECT_EQ(reasons, kJobs) << listed.out;
}

TEST_F(PrintServiceTest, PrintToAQueueDeliversWhatPrintToStandardOutputWrites) {
  ASSERT_EQ(
      Tarken({"-d", kQueue, "options", "set", "ColorModel=Gray", "Password=-", "DocOwner=Ann"}, "secret").exit_code, 0);
  const std::string document = Document("Brochure");
  const std::string file = WriteDocument("brochure.ps", document);
  const ProgramResult local = Tarken({"-d", kQueue, "print", file, "-o", "Gamma=2", "--output", "-"});
  ASSERT_EQ(local.exit_code, 0) << local.err;
  const ProgramResult queued = Tarken({"print", "--queue", kQueue, "-oGamma=2", file});
  ASSERT_EQ(queued.exit_code, 0) << queued.err;
  const std::string prefix = std::string("request id is ") + kQueue + "-";
  ASSERT_EQ(queued.out.rfind(prefix, 0), 0u) << queued.out;
  EXPECT_TRUE(queued.out.ends_with(" (1 file(s))\n")) << queued.out;
  const int job = std::stoi(queued.out.substr(prefix.size()));
  EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::string local_ticket = cups_test::AsCopiedByPstops(cups_test::FindTickets(local.out).tickets.at(0));
  EXPECT_EQ(CarriedTicket(service_.Received(1)[0]), local_ticket)
      << "the ticket of the user's own store, password included";
  const ProgramResult piped = Tarken({"print", "--queue", kQueue, "-o", "Gamma=2"}, document);
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(service_.WaitForJob(std::stoi(piped.out.substr(prefix.size()))), IPP_JSTATE_COMPLETED);
  EXPECT_EQ(CarriedTicket(service_.Received(2)[1]), local_ticket) << "from standard input";
  EXPECT_NE(local.out.find("%%TARKEN: Password secret\r\n"), std::string::npos);
  EXPECT_NE(local.out.find("%%TARKEN: Gamma 3\r\n"), std::string::npos);
}

// tarken print -n N asks the copier for the copies, as lp does, for PostScript that tarken ticketed
// and for a document that the server's chain converts: it gets one set and the number of copies.
TEST_F(PrintServiceTest, PrintWithCopiesAsksTheCopierForThem) {
  const std::string postscript = WriteDocument("copies.ps", Document("Copies"));
  const std::string pdf = cups_test::WritePdf(test_support::ReadFile(postscript), folder_.path() + "/copies.pdf");
  for (const std::string& file : {postscript, pdf}) {
    SCOPED_TRACE(file);
    const std::size_t before = service_.ReceivedCount();
    const ProgramResult queued = Tarken({"print", "--queue", kQueue, "-n", "3", "-o", "collate=true", file});
    ASSERT_EQ(queued.exit_code, 0) << queued.err;
    const int job = std::stoi(queued.out.substr(std::string("request id is copier-").size()));
    EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
    const std::string received = service_.Received(before + 1)[before];
    EXPECT_EQ(cups_test::PageCount(received), 2);
    EXPECT_EQ(cups_test::CopiesAsked(received), 3);
    EXPECT_NE(cups_test::FindTickets(received).tickets.at(0).find("%%TARKEN: Collate on"), std::string::npos);
  }
}

TEST_F(PrintServiceTest, TwoJobsSentAtOnceBothArriveWhole) {
  const std::string first = Document("First"), second = Document("Second") + "% the second one is longer\n";
  const std::string first_file = WriteDocument("first.ps", first), second_file = WriteDocument("second.ps", second);
  auto one = std::async(std::launch::async, [&] { return service_.Submit(kQueue, {first_file}); });
  auto two = std::async(std::launch::async, [&] { return Tarken({"print", "--queue", kQueue, second_file}); });
  const int first_job = one.get();
  const ProgramResult second_print = two.get();
  ASSERT_EQ(second_print.exit_code, 0) << second_print.err;
  EXPECT_EQ(service_.WaitForJob(first_job), IPP_JSTATE_COMPLETED);
  EXPECT_EQ(service_.WaitForJob(std::stoi(second_print.out.substr(std::string("request id is copier-").size()))),
            IPP_JSTATE_COMPLETED);
  std::vector<std::string> received = service_.Received(2);
  if (received[0].find("Second") != std::string::npos) std::swap(received[0], received[1]);
  EXPECT_EQ(OneTicket(received[0]), TicketFor({{"DocOwner", UserName()}}));
  EXPECT_EQ(CarriedTicket(received[1]), cups_test::AsCopiedByPstops(TicketFor({{"DocOwner", UserName()}})));
}

TEST_F(PrintServiceTest, QueueErrorsExitWithTheServersMessage) {
  const std::string file = WriteDocument("doc.ps", Document("Doc"));
  const ProgramResult missing = Tarken({"print", "--queue", "nosuch", file});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("no queue named nosuch"), std::string::npos) << missing.err;
  const ProgramResult removed_missing = Tarken({"queue", "remove", "nosuch"});
  EXPECT_EQ(removed_missing.exit_code, 1);
  EXPECT_NE(removed_missing.err.find("cannot remove the queue nosuch: "), std::string::npos) << removed_missing.err;
  const ProgramResult not_postscript = Tarken({"print", "--queue", kQueue}, "plain text\n");
  EXPECT_EQ(not_postscript.exit_code, 2) << not_postscript.err;
  EXPECT_EQ(Tarken({"queue", "add", "bad/name", "--device", service_.PrinterUri()}).exit_code, 2);
  EXPECT_EQ(Tarken({"queue", "add", "other"}).exit_code, 2) << "a queue needs a device";

  ASSERT_EQ(Tarken({"queue", "remove", kQueue}).exit_code, 0);
  EXPECT_EQ(Tarken({"print", "--queue", kQueue, file}).exit_code, 1) << "a removed queue is gone";
  EXPECT_EQ(service_.Run("lpstat", {"-v"}).out.find(kQueue), std::string::npos);
}

}  // namespace
