// SPDX-License-Identifier: Apache-2.0
// scripts/demo.sh on a machine whose lp default is a tarken queue, as after the README's three
// commands: the demo prints into its own local printer's spool folder and shows the ticket, and
// the queue gets nothing. The script runs from a small tree of its own whose build step is the
// test's build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;

TEST(DemoTest, PrintsToItsOwnLocalPrinterWhateverLpsDefaultIs) {
  cups_test::PrintService service;
  const ProgramResult added =
      service.Run(service.driver_tarken(), {"queue", "add", "copier", "--device", service.PrinterUri()});
  ASSERT_EQ(added.exit_code, 0) << added.err;
  ASSERT_EQ(service.Run("lpoptions", {"-d", "copier"}).exit_code, 0);
  ASSERT_EQ(service.Run(test_support::TarkenPath(), {"printers", "list"}).out, "copier\tmodel 10\tqueue\tdefault\n")
      << "a plain tarken print would go to the queue";

  test_support::TemporaryFolder tree;
  fs::create_directories(tree.path() + "/scripts");
  fs::create_directories(tree.path() + "/examples");
  fs::copy_file(TARKEN_SOURCE_DIR "/scripts/demo.sh", tree.path() + "/scripts/demo.sh");
  std::ofstream(tree.path() + "/scripts/build.sh") << "exit 0\n";
  fs::copy_file(TARKEN_SOURCE_DIR "/examples/letter.ps", tree.path() + "/examples/letter.ps");
  std::map<std::string, std::string> environment = service.Environment();
  environment["BUILD_DIR"] = fs::path(TARKEN_BINARY_DIR).parent_path().string();

  for (const char* run : {"first", "again"}) {
    SCOPED_TRACE(run);
    const ProgramResult demo =
        test_support::RunProgram("/bin/bash", {tree.path() + "/scripts/demo.sh"}, {}, environment);
    EXPECT_EQ(demo.exit_code, 0) << demo.out << demo.err;
    EXPECT_NE(demo.out.find("into its spool folder:\n"), std::string::npos) << demo.out;
    EXPECT_NE(demo.out.find("\n%%TARKEN: DocOwner "), std::string::npos) << demo.out;
  }
  EXPECT_EQ(service.Run("lpstat", {"-W", "all", "-o"}).out, "") << "the demo sent a job to the queue";
  EXPECT_EQ(service.ReceivedCount(), 0u);
}

}  // namespace
