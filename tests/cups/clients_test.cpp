// SPDX-License-Identifier: Apache-2.0
// Real clients of the print service: a Qt application that prints through QPrinter, and a client
// machine's own print server that adds the shared queue driverlessly (`lpadmin -m everywhere`), as
// desktops do, or raw. Each job reaches the copier with one ticket and the options the client
// asked.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/cups/received_document.h"
#include "tests/support/run_program.h"

namespace {

using cups_test::PrintService;
using test_support::ProgramResult;

constexpr const char* kQueue = "copier";

class ClientsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = new PrintService();
    const ProgramResult added = service_->Run(
        service_->driver_tarken(), {"queue", "add", kQueue, "--device", service_->PrinterUri(), "--model", "10"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
  }
  static void TearDownTestSuite() { delete service_; }

  // The one ticket of a received document, at the end of its header.
  static std::string OneTicket(const std::string& document) {
    const cups_test::TicketPlacement placement = cups_test::FindTickets(document);
    EXPECT_EQ(placement.tickets.size(), 1u) << "[" << document.substr(0, 4000) << "]";
    EXPECT_TRUE(placement.at_end_of_header) << document.substr(0, 4000);
    return placement.tickets.empty() ? std::string() : placement.tickets.front();
  }

  static PrintService* service_;
};

PrintService* ClientsTest::service_ = nullptr;

TEST_F(ClientsTest, AQtApplicationPrintsDuplexWithTheCopiesItAsksForAndOneTicket) {
  std::map<std::string, std::string> environment = service_->Environment();
  environment["QT_QPA_PLATFORM"] = "offscreen";
  const std::size_t before = service_->ReceivedCount();
  const ProgramResult printed = test_support::RunProgram(std::string(TARKEN_BINARY_DIR) + "/tarken-qt-print-client",
                                                         {kQueue, "2"}, {}, environment);
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::string document = service_->Received(before + 1).at(before);
  const std::string ticket = OneTicket(document);
  EXPECT_NE(ticket.find("%%TARKEN: Duplex LongEdgeBinding\r\n"), std::string::npos) << ticket;
  // One page, and the two copies asked of the copier, which makes them.
  EXPECT_EQ(cups_test::PageCount(document), 1) << document.substr(0, 4000);
  EXPECT_EQ(cups_test::CopiesAsked(document), 2) << document.substr(0, 4000);
  EXPECT_EQ(cups_test::RenderingError(document), "");
  service_->WaitUntilIdle();
}

// A client machine's driverless queue (`-m everywhere`) and raw queue send the job on to the shared
// queue: two stapled copies reach the copier as one set with two copies asked, so that it staples
// each.
TEST_F(ClientsTest, ClientQueuesPrintThroughTheSharedQueueAndTheCopierMakesTheCopies) {
  test_support::TemporaryFolder folder;
  const std::string pdf =
      cups_test::WritePdf("%!PS\n/Helvetica findfont 20 scalefont setfont 72 700 moveto (Shared) show showpage\n",
                          folder.path() + "/page.pdf");
  const cups_test::ClientServer client(*service_);
  const std::string shared =
      "ipp://localhost:" + service_->Environment().at("CUPS_SERVER").substr(10) + "/printers/" + kQueue;
  const ProgramResult added = client.Run("lpadmin", {"-p", "office", "-E", "-v", shared, "-m", "everywhere"});
  ASSERT_EQ(added.exit_code, 0) << added.err << client.ErrorLog();
  ASSERT_EQ(client.Run("lpadmin", {"-p", "raw", "-E", "-v", shared}).exit_code, 0);
  const std::vector<std::string> jobs[] = {
      {"-d", "office", "-o", "sides=two-sided-long-edge", pdf},
      {"-d", "office", "-n", "2", "-o", "finishings=4", pdf},
      {"-d", "raw", "-n", "2", "-o", "finishings=4", pdf},
  };
  for (const std::vector<std::string>& job : jobs) {
    SCOPED_TRACE(job[1] + " " + job[3]);
    const std::size_t before = service_->ReceivedCount();
    const ProgramResult sent = client.Run("lp", job);
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    const std::string document = service_->Received(before + 1).at(before);
    const std::string ticket = OneTicket(document);
    if (job[3] == "sides=two-sided-long-edge") {
      EXPECT_NE(ticket.find("%%TARKEN: Duplex LongEdgeBinding\r\n"), std::string::npos) << ticket;
    } else {
      EXPECT_NE(ticket.find("%%TARKEN: StaplePosition StapleOnePortrait\r\n"), std::string::npos) << ticket;
      EXPECT_NE(ticket.find("%%TARKEN: Collate on\r\n"), std::string::npos) << ticket;
      EXPECT_EQ(cups_test::PageCount(document), 1);
      EXPECT_EQ(cups_test::CopiesAsked(document), 2);
    }
    EXPECT_EQ(cups_test::RenderingError(document), "");
    service_->WaitUntilIdle();
  }
}

// The job's own colour wins over the queue's defaults whichever name carries it, the job's ColorModel
// over a print-color-mode beside it (which lp also brings from the queue's default), and the pages
// that the chain renders are in the ticket's colour: grey exactly when the ticket says Gray.
TEST_F(ClientsTest, TheTicketsColourIsThePagesColourWhicheverNameTheJobGivesIt) {
  test_support::TemporaryFolder folder;
  const std::string pdf =
      cups_test::WritePdf("%!PS\n1 0 0 setrgbcolor 72 72 200 200 rectfill showpage\n", folder.path() + "/red.pdf");
  // A job whose print-color-mode is an IPP name, as GTK sends it, which the server maps onto nothing.
  const std::string named = folder.path() + "/named.test";
  std::ofstream(named)
      << "{\n OPERATION Print-Job\n GROUP operation-attributes-tag\n"
         " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
         " ATTR uri printer-uri $uri\n ATTR name requesting-user-name tester\n"
         " ATTR mimeMediaType document-format application/pdf\n GROUP job-attributes-tag\n"
         " ATTR name print-color-mode monochrome\n FILE $filename\n STATUS successful-ok\n}\n";
  const std::string queue_uri =
      "ipp://localhost:" + service_->Environment().at("CUPS_SERVER").substr(10) + "/printers/" + kQueue;
  struct Case {
    std::vector<std::string> queue_defaults;  // lpadmin -p copier ...
    std::string program;
    std::vector<std::string> arguments;
    const char* colour_model;
  };
  const Case cases[] = {
      {{"-o", "ColorModel=Gray"}, "lp", {"-d", kQueue, "-o", "print-color-mode=color", pdf}, "CMYK"},
      {{"-o", "ColorModel=Gray"}, "lp", {"-d", kQueue, pdf}, "Gray"},
      {{"-o", "ColorModel=CMYK", "-o", "print-color-mode-default=monochrome"},
       "lp",
       {"-d", kQueue, "-o", "ColorModel=CMYK", pdf},
       "CMYK"},
      {{"-o", "ColorModel=CMYK", "-o", "print-color-mode-default=color"},
       "ipptool",
       {"-f", pdf, queue_uri, named},
       "Gray"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& word : c.arguments) what += word.substr(word.rfind('/') + 1) + " ";
    SCOPED_TRACE(what);
    service_->WaitUntilIdle();
    std::vector<std::string> defaults = {"-p", kQueue};
    defaults.insert(defaults.end(), c.queue_defaults.begin(), c.queue_defaults.end());
    ASSERT_EQ(service_->Run("lpadmin", defaults).exit_code, 0);
    const std::size_t before = service_->ReceivedCount();
    const ProgramResult sent = service_->Run(c.program, c.arguments);
    ASSERT_EQ(sent.exit_code, 0) << sent.out << sent.err;
    const std::string document = service_->Received(before + 1).at(before);
    EXPECT_NE(OneTicket(document).find(std::string("%%TARKEN: ColorModel ") + c.colour_model + "\r\n"),
              std::string::npos);
    EXPECT_EQ(cups_test::PrintsInColour(document), std::string(c.colour_model) == "CMYK");
  }
  service_->WaitUntilIdle();
  ASSERT_EQ(service_->Run("lpadmin", {"-p", kQueue, "-o", "ColorModel=CMYK", "-o", "print-color-mode-default=color"})
                .exit_code,
            0);
}

// The colour trap: the print service maps a job's IPP print-color-mode onto ColorModel, and a job
// without one takes the queue's print-color-mode-default. `lpadmin -o ColorModel=Gray` sets that
// default to monochrome and setting ColorModel back does not reset it; a raw client queue (no
// description) defaults to monochrome. Either way jobs with no options arrive grey until the
// default is set to color, which these cases show.
TEST_F(ClientsTest, ColourReturnsWhenThePrintColorModeDefaultIsSetBack) {
  test_support::TemporaryFolder folder;
  const std::string file = folder.path() + "/page.ps";
  std::ofstream(file) << "%!PS\n%%EndComments\nshowpage\n";
  const auto colour_of = [&](const auto& run, const std::string& queue) {
    const std::size_t before = service_->ReceivedCount();
    const ProgramResult sent = run("lp", {"-d", queue, file});
    EXPECT_EQ(sent.exit_code, 0) << sent.err;
    const std::string ticket = OneTicket(service_->Received(before + 1).at(before));
    service_->WaitUntilIdle();
    return ticket.find("%%TARKEN: ColorModel Gray\r\n") != std::string::npos ? "Gray" : "CMYK";
  };
  const auto on_server = [&](const std::string& program, const std::vector<std::string>& arguments) {
    return service_->Run(program, arguments);
  };
  service_->WaitUntilIdle();
  ASSERT_EQ(service_->Run("lpadmin", {"-p", kQueue, "-o", "ColorModel=Gray"}).exit_code, 0);
  ASSERT_EQ(service_->Run("lpadmin", {"-p", kQueue, "-o", "ColorModel=CMYK"}).exit_code, 0);
  EXPECT_STREQ(colour_of(on_server, kQueue), "Gray") << "the trap";
  ASSERT_EQ(service_->Run("lpadmin", {"-p", kQueue, "-o", "print-color-mode-default=color"}).exit_code, 0);
  EXPECT_STREQ(colour_of(on_server, kQueue), "CMYK") << "the fix";

  const cups_test::ClientServer client(*service_);
  const std::string shared =
      "ipp://localhost:" + service_->Environment().at("CUPS_SERVER").substr(10) + "/printers/" + kQueue;
  ASSERT_EQ(client.Run("lpadmin", {"-p", "raw", "-E", "-v", shared}).exit_code, 0);
  const auto on_client = [&](const std::string& program, const std::vector<std::string>& arguments) {
    return client.Run(program, arguments);
  };
  EXPECT_STREQ(colour_of(on_client, "raw"), "Gray") << "the trap of a raw client queue";
  ASSERT_EQ(client.Run("lpadmin", {"-p", "raw", "-o", "print-color-mode-default=color"}).exit_code, 0);
  EXPECT_STREQ(colour_of(on_client, "raw"), "CMYK") << "its fix";
}

}  // namespace
