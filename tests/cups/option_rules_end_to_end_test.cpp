// SPDX-License-Identifier: Apache-2.0
// The option rules in a real print system: lp's options on a queue of model 10 settle as the Tray
// page settles them, and a job that asks for what the page forbids is stopped with the filter's
// error, nothing printed.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;

constexpr const char* kQueue = "copier";
const std::string kDocument = "%!PS-Adobe-3.0\n%%Title: Rules\n%%EndComments\n%%Page: 1 1\nshowpage\n";

class OptionRulesPrintServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult added = service_.Run(
        service_.driver_tarken(), {"queue", "add", kQueue, "--device", service_.PrinterUri(), "--model", "10"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    std::ofstream(document_) << kDocument;
  }

  test_support::TemporaryFolder folder_;
  std::string document_ = folder_.path() + "/rules.ps";
  cups_test::PrintService service_;
};

// A staple position checks Collate and disables it on the Tray page: lp's Collate, in any of the
// spellings that lp and print dialogs send, gives way to it, and the job prints collated; an option
// that the rule refuses beside the staple (Face Up) stops the job.
TEST_F(OptionRulesPrintServiceTest, LpsOptionsAreSettledOrTheJobIsStopped) {
  const int refused =
      service_.Submit(kQueue, {"-o", "StaplePosition=StapleDualPortrait", "-o", "OutputFaceUp=on", document_});
  EXPECT_EQ(service_.WaitForJob(refused), IPP_JSTATE_STOPPED);
  EXPECT_NE(service_.ErrorLog().find("StaplePosition=StapleDualPortrait and OutputFaceUp=on cannot be chosen together"),
            std::string::npos)
      << service_.ErrorLog();
  EXPECT_EQ(service_.ReceivedCount(), 0u);

  // The same choice made by `tarken options set` gives the same Collate line.
  test_support::TemporaryFolder store;
  const std::string path = store.path() + "/settings.db";
  ASSERT_EQ(test_support::RunProgram(test_support::TarkenPath(),
                                     {"--store", path, "options", "set", "StaplePosition=StapleDualPortrait"})
                .exit_code,
            0);
  const std::string ticket = test_support::RunProgram(test_support::TarkenPath(), {"--store", path, "ticket"}).out;
  const std::size_t collate = ticket.find("%%TARKEN: Collate ");
  ASSERT_NE(collate, std::string::npos) << ticket;
  const std::string line = ticket.substr(collate, ticket.find('\n', collate) + 1 - collate);
  ASSERT_EQ(line, "%%TARKEN: Collate on\r\n");
  const std::vector<std::string> settled[] = {
      {"-o", "StaplePosition=StapleDualPortrait"},
      {"-o", "StaplePosition=StapleDualPortrait", "-o", "Collate=False"},
      {"-o", "finishings=28", "-o", "collate=false"},
      {"-o", "finishings=28", "-o", "noCollate"},
  };
  for (std::size_t i = 0; i < std::size(settled); ++i) {
    std::vector<std::string> arguments = settled[i];
    SCOPED_TRACE(arguments.back());
    arguments.push_back(document_);
    const int job = service_.Submit(kQueue, arguments);
    EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
    const std::string received = service_.Received(i + 1)[i];
    EXPECT_NE(received.find("%%TARKEN: StaplePosition StapleDualPortrait\r\n"), std::string::npos) << received;
    EXPECT_NE(received.find(line), std::string::npos) << received;
  }
  EXPECT_NE(service_.ErrorLog().find("set Collate=True, because StaplePosition=StapleDualPortrait"), std::string::npos);
}

}  // namespace
