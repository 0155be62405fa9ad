// SPDX-License-Identifier: Apache-2.0
// `tarken queue` on a private print server: add says what it made or changed, remove says what it
// removed, and a queue of another driver is the administrator's to remove, never tarken's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;

TEST(QueueCommandTest, AddAndRemoveSayWhatTheyDidAndAnotherDriversQueueIsLeftAlone) {
  cups_test::PrintService service;
  const auto tarken = [&](const std::vector<std::string>& words) {
    return service.Run(service.driver_tarken(), words);
  };
  const std::string device = service.PrinterUri();

  const ProgramResult made = tarken({"queue", "add", "copier", "--device", device, "--model", "3"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_EQ(made.out,
            "made the queue copier: Tarken Colour Copier 3 (model 3) at " + device + ", enabled and accepting jobs\n");
  const ProgramResult changed = tarken({"queue", "add", "copier", "--device", device});
  ASSERT_EQ(changed.exit_code, 0) << changed.err;
  EXPECT_EQ(changed.out, "changed the queue copier: Tarken Colour Copier 10 (model 10) at " + device +
                             ", enabled and accepting jobs\n");

  // A queue of no tarken description, as an administrator makes one for another printer.
  ASSERT_EQ(service.Run("lpadmin", {"-p", "peerps", "-E", "-v", device}).exit_code, 0);
  const ProgramResult refused = tarken({"queue", "remove", "peerps"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("the queue peerps of the print server "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(" is not a tarken queue, so tarken leaves it alone: lpadmin -x peerps removes it"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(service.Run("lpstat", {"-v", "peerps"}).exit_code, 0) << "the other driver's queue stays";

  const ProgramResult removed = tarken({"queue", "remove", "copier"});
  ASSERT_EQ(removed.exit_code, 0) << removed.err;
  EXPECT_EQ(removed.out, "removed the queue copier\n");
  EXPECT_NE(service.Run("lpstat", {"-v", "copier"}).exit_code, 0) << "tarken's queue is gone";
}

}  // namespace
