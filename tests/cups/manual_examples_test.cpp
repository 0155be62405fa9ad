// SPDX-License-Identifier: Apache-2.0
// Every example of the manual page runs, as written, against a private print system: the page's
// EXAMPLES are taken from docs/tarken.1, the copier's address replaced by the test printer's,
// and run one after another by the shell with the built tarken first on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The lines between .nf and .fi of the EXAMPLES section, with roff's "\-" as "-".
std::vector<std::string> ManualExamples() {
  std::ifstream page(std::string(TARKEN_SOURCE_DIR) + "/docs/tarken.1");
  std::vector<std::string> examples;
  bool in_section = false;
  bool in_block = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) in_section = line == ".SH EXAMPLES";
    if (!in_section) continue;
    if (line == ".nf" || line == ".fi") {
      in_block = line == ".nf";
      continue;
    }
    if (in_block) examples.push_back(std::regex_replace(line, std::regex(R"(\\-)"), "-"));
  }
  return examples;
}

TEST(ManualExamples, EveryExampleRunsAndEveryPrintReachesThePrinter) {
  const std::vector<std::string> examples = ManualExamples();
  ASSERT_GE(examples.size(), 10u) << "the page's examples were not found";
  cups_test::PrintService service;
  test_support::TemporaryFolder folder;
  for (const char* document : {"letter.ps", "brochure.ps", "price_list.ps"}) {
    fs::copy_file(fs::path(TARKEN_SOURCE_DIR) / "examples" / document, fs::path(folder.path()) / document);
  }
  std::map<std::string, std::string> environment = service.Environment();
  // The staged tarken, whose printer descriptions name a filter that the server may run.
  environment["PATH"] = fs::path(service.driver_tarken()).parent_path().string() + ":" + std::getenv("PATH");
  environment["TARKEN_STORE"] = folder.path() + "/settings.db";
  std::size_t jobs = 0;
  for (std::string example : examples) {
    example = std::regex_replace(example, std::regex("ipp://copier\\.example\\.com/ipp/print"), service.PrinterUri());
    const test_support::ProgramResult run =
        test_support::RunProgram("/bin/sh", {"-c", "cd '" + folder.path() + "' && " + example}, {}, environment);
    EXPECT_EQ(run.exit_code, 0) << example << "\n" << run.out << run.err;
    const std::regex request("request id is copier-");
    const auto requests = static_cast<std::size_t>(
        std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), request), std::sregex_iterator()));
    jobs += requests;
  }
  EXPECT_EQ(jobs, 5u) << "each print to the queue says its request id";
  EXPECT_EQ(service.Received(jobs).size(), jobs) << service.ErrorLog();
}

}  // namespace
