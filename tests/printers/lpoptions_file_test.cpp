// SPDX-License-Identifier: Apache-2.0
// The user's options file as tarken changes it: only the lines it changes are written anew, the
// default moves between lines as libcups keeps it, values read back as they were written, and a
// replacement keeps the file's mode and leaves nothing beside it.
#include "printers/lpoptions_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "cups/job_option_string.h"
#include "tests/support/run_program.h"

namespace {

using tarken::printers::NamedValues;
using tarken::printers::OptionsFile;
using tarken::printers::OptionsFileReplacement;

constexpr const char* kFile =
    "# written by hand\n"
    "Dest copier/draft   Gamma=1.0 ColorModel=Gray\n"
    "Default other x=\"a b\"\n"
    "Dest copier Gamma=1.4 media=A4\n"
    "\n";

class OptionsFileTest : public ::testing::Test {
 protected:
  OptionsFile Written(const std::string& text) const {
    std::ofstream(path_) << text;
    return OptionsFile::Read(path_);
  }

  test_support::TemporaryFolder folder_;
  std::string path_ = folder_.path() + "/lpoptions";
};

TEST_F(OptionsFileTest, OnlyTheChangedLineIsWrittenAnewAndTheDefaultMovesAsLibcupsKeepsIt) {
  OptionsFile file = Written(kFile);
  EXPECT_EQ(file.Text(), kFile) << "read and written back unchanged";
  EXPECT_EQ(file.DefaultDestination(), "other");
  EXPECT_EQ(file.Options("copier"), (NamedValues{{"Gamma", "1.4"}, {"media", "A4"}}));
  EXPECT_EQ(file.Options("copier/draft"), (NamedValues{{"ColorModel", "Gray"}, {"Gamma", "1.0"}}));

  file.SetOptions("copier", {{"Gamma", "1.8"}, {"media", "A4"}});
  EXPECT_EQ(file.Text(),
            "# written by hand\nDest copier/draft   Gamma=1.0 ColorModel=Gray\nDefault other x=\"a b\"\n"
            "Dest copier Gamma=1.8 media=A4\n\n");
  file.SetDefaultDestination("copier");
  EXPECT_EQ(file.Text(),
            "# written by hand\nDest copier/draft   Gamma=1.0 ColorModel=Gray\nDest other x=\"a b\"\n"
            "Default copier Gamma=1.8 media=A4\n\n");
  file.SetDefaultDestination("");
  file.SetOptions("copier", {});
  EXPECT_EQ(file.Text(), "# written by hand\nDest copier/draft   Gamma=1.0 ColorModel=Gray\nDest other x=\"a b\"\n\n")
      << "a Dest line without options goes";
  file.SetDefaultDestination("new");
  file.SetOptions("fresh", {{"Gamma", "2.6"}});
  EXPECT_EQ(file.Text(),
            "# written by hand\nDest copier/draft   Gamma=1.0 ColorModel=Gray\nDest other x=\"a b\"\n\n"
            "Default new\nDest fresh Gamma=2.6\n");
  file.SetDefaultDestination("other");
  EXPECT_EQ(file.DefaultDestination(), "other");
  EXPECT_EQ(file.Text().find("Default new"), std::string::npos) << "a default line without options goes with it";
}

TEST_F(OptionsFileTest, ValuesReadBackAsTheyWereWritten) {
  OptionsFile file = Written("");
  // In the order in which they are read: by name, in any case.
  const NamedValues values = {{"DocComment", "two \"quoted\" words, 'a' and \\ b"},
                              {"Empty", ""},
                              {"media", "iso_a4_210x297mm,tray-1"},
                              {"Set", "{a=b c=d}"},
                              {"Unbalanced", "{x"}};
  file.SetOptions("copier", values);
  const std::string text = file.Text();
  const std::string line = text.substr(text.find("Dest copier ") + 12);
  NamedValues read;
  for (const tarken::cups::JobOption& option : tarken::cups::ParseJobOptions(line)) {
    read.emplace_back(option.name, option.value);
  }
  EXPECT_EQ(read, values) << text;
  std::ofstream(path_) << text;
  EXPECT_EQ(OptionsFile::Read(path_).Options("copier"), values);
}

TEST_F(OptionsFileTest, AReplacementKeepsTheModeAndLeavesNothingBeside) {
  Written(kFile);
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  { const OptionsFileReplacement dropped(path_, "Dest copier Gamma=2.6\n"); }
  EXPECT_EQ(test_support::ReadFile(path_), kFile) << "not replaced";
  OptionsFileReplacement replacement(path_, "Dest copier Gamma=2.6\n");
  replacement.Replace();
  EXPECT_EQ(test_support::ReadFile(path_), "Dest copier Gamma=2.6\n");
  struct stat status {};
  ASSERT_EQ(::stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_FALSE(std::ifstream(folder_.path() + "/.lpoptions.tarken-new").good());
  // A file that is not there is an empty one; one that cannot be read is named with the cause.
  EXPECT_EQ(OptionsFile::Read(folder_.path() + "/none").Text(), "");
  EXPECT_THROW(OptionsFile::Read(folder_.path()), std::runtime_error);
}

}  // namespace
