// SPDX-License-Identifier: Apache-2.0
// `tarken about` as a user runs it, on a store of its own: the line of the About box, as text and
// as JSON, naming the files of the host and the plug-in that installed the printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

// Runs the about command in separate processes and compares its one line with the plug-in file
// expected for the printer. The first test covers the default printer, whose line is kLine; the
// second installs two more printers and checks that each keeps its own plug-in's name. The last
// one covers help and a bad option.
constexpr const char* kLine = "Driver files: libtarken-host.so, libtarken-oem-m10.so";

class AboutCommandTest : public test_support::TarkenStoreTest {
 protected:
};

TEST_F(AboutCommandTest, OnAFreshStoreItPrintsTheDriverAndTheDataFile) {
  // The first run meets a new store and the second one that has been used, and both must print the
  // same line.
  for (int run = 0; run < 2; ++run) {
    const ProgramResult about = Tarken({"about"});
    EXPECT_EQ(about.exit_code, 0) << about.err;
    EXPECT_EQ(about.out, std::string(kLine) + "\n") << "run " << run;
    EXPECT_EQ(about.err, "");
  }
  const ProgramResult json = Tarken({"about", "--json"});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out, "{\"text\": \"" + std::string(kLine) + "\"}\n");
}

TEST_F(AboutCommandTest, TheFilesAreThoseThatInstalledThePrinter) {
  const std::string plugin = folder_.path() + "/libcopier-oem.so";
  // A copy under another file name shows that the line follows the file given in TARKEN_PLUGIN and
  // not a fixed name.
  std::filesystem::copy_file(std::string(TARKEN_LIBRARY_DIR) + "/libtarken-oem.so", plugin);
  ASSERT_EQ(Tarken({"printers", "add", "Annex"}, {}, {{"TARKEN_PLUGIN", plugin}}).exit_code, 0);
  const ProgramResult installed = Tarken({"--printer", "Annex", "about"}, {}, {{"TARKEN_PLUGIN", plugin}});
  EXPECT_EQ(installed.exit_code, 0) << installed.err;
  EXPECT_EQ(installed.out, "Driver files: libtarken-host.so, libcopier-oem.so\n");

  // Without TARKEN_PLUGIN in this call, the copy's name has to come from what the add command
  // kept.
  const ProgramResult later = Tarken({"--printer", "Annex", "about"});
  EXPECT_EQ(later.out, "Driver files: libtarken-host.so, libcopier-oem.so\n") << "kept in the store";
  EXPECT_EQ(Tarken({"about"}).out, std::string(kLine) + "\n") << "each printer has its own";

  ASSERT_EQ(Tarken({"printers", "add", "Lobby", "--model", "3"}).exit_code, 0);
  EXPECT_EQ(Tarken({"--printer", "Lobby", "about"}).out, "Driver files: libtarken-host.so, libtarken-oem-m3.so\n")
      << "the model's own plug-in";
}

TEST_F(AboutCommandTest, UsageAndHelp) {
  const ProgramResult help = Tarken({"about", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("usage: tarken"), std::string::npos);
  const ProgramResult bad = Tarken({"about", "--xml"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--xml"), std::string::npos);
  EXPECT_EQ(bad.out, "");
  // The spaces around the name match an indented entry in a list, not the word inside a sentence.
  EXPECT_NE(RunProgram(TarkenPath(), {"--help"}).out.find("  about "), std::string::npos);
}

}  // namespace
