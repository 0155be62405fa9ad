// SPDX-License-Identifier: Apache-2.0
// The option rules in a real print system: lp's options on a queue of model 10 settle as the Tray
// page settles them, and a job that asks for what the page forbids is stopped with the filter's
// error, nothing printed.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

TEST_F(OptionRulesPrintServiceTest, LpsOptionsAreSettledOrTheJobIsStopped) {
  const int refused =
      service_.Submit(kQueue, {"-o", "StaplePosition=StapleDualPortrait", "-o", "Collate=False", document_});
  EXPECT_EQ(service_.WaitForJob(refused), IPP_JSTATE_STOPPED);
  EXPECT_NE(service_.ErrorLog().find("StaplePosition=StapleDualPortrait and Collate=False cannot be chosen together"),
            std::string::npos)
      << service_.ErrorLog();
  EXPECT_EQ(service_.ReceivedCount(), 0u);

  const int settled = service_.Submit(kQueue, {"-o", "StaplePosition=StapleDualPortrait", document_});
  EXPECT_EQ(service_.WaitForJob(settled), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::string received = service_.Received(1)[0];
  EXPECT_NE(received.find("%%TARKEN: StaplePosition StapleDualPortrait\r\n"), std::string::npos) << received;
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
  EXPECT_NE(received.find(line), std::string::npos) << line << received;
  EXPECT_NE(service_.ErrorLog().find("set Collate=True, because StaplePosition=StapleDualPortrait"), std::string::npos);
}

}  // namespace
