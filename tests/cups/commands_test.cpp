// SPDX-License-Identifier: Apache-2.0
// The command line's print service commands where no server is needed or none answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;
namespace fs = std::filesystem;

// The description captured from standard output serves as the reference for the file written
// later, so the two forms of output are held to the same bytes. Wrong arguments exit with 2, a
// file that cannot be written with 1.
TEST(PpdCommand, WritesTheModelsDescriptionToStandardOutputOrAFile) {
  test_support::TemporaryFolder folder;
  const ProgramResult shown = RunProgram(TarkenPath(), {"ppd", "--model", "3"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_NE(shown.out.find("*ModelName: \"Tarken Colour Copier 3\"\n"), std::string::npos);
  // The filter's input and output types are the same, so it takes the PostScript of the chain
  // before it and hands PostScript on; the 0 is its cost.
  EXPECT_NE(shown.out.find("*cupsFilter2: \"application/vnd.cups-postscript application/vnd.cups-postscript 0 "
                           "tarken-cups-filter\"\n"),
            std::string::npos)
      << "the filter by its name, after the print service's own chain";
  const std::string file = folder.path() + "/copier.ppd";
  // This run joins the value with an equals sign where the first passed it as a separate word;
  // both spellings must give model 3.
  EXPECT_EQ(RunProgram(TarkenPath(), {"ppd", "--model=3", "--output", file}).exit_code, 0);
  std::ifstream written(file);
  // Stream buffer iterators read every character, white space included, so a changed line end
  // would fail the comparison.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()), shown.out);
  // A description holds no secret, and the print service's own user reads it: a new one is
  // readable as any file the user writes, not private as a job is.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  // The mask can be read only by setting it, hence the call with 0 and the one that puts it back.
  // With a mask of 022 the expected mode is 0666 & ~022 = 0644.
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
  EXPECT_NE(RunProgram(TarkenPath(), {"ppd"}).out.find("*cupsModelNumber: 10\n"), std::string::npos);

  // 12 is a number that no model has, while "ten" is no number at all, and each has its own
  // message.
  for (const auto& [arguments, error] : std::initializer_list<std::pair<std::vector<std::string>, std::string>>{
           {{"ppd", "--model", "12"}, "no copier model 12"},
           {{"ppd", "--model", "ten"}, "--model takes a copier model number"},
           {{"ppd", "--colour"}, "no argument '--colour'"},
       }) {
    const ProgramResult bad = RunProgram(TarkenPath(), arguments);
    EXPECT_EQ(bad.exit_code, 2) << error;
    EXPECT_NE(bad.err.find(error), std::string::npos) << bad.err;
  }
  // The folder "none" does not exist, so the file cannot be created.
  const ProgramResult unwritable = RunProgram(TarkenPath(), {"ppd", "--output", folder.path() + "/none/x.ppd"});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("cannot write the printer description to"), std::string::npos);
}

TEST(QueueCommands, AServerThatDoesNotAnswerIsNamedAndExitsWithOne) {
  test_support::TemporaryFolder folder;
  // The cases below hold only while nothing listens on this port.
  const std::string server = "localhost:" + std::to_string(cups_test::FreePort());
  // HOME lies in the temporary folder so that the CUPS settings of the user who runs the tests
  // play no part.
  const std::map<std::string, std::string> environment = {{"CUPS_SERVER", server}, {"HOME", folder.path()}};
  const std::string document = folder.path() + "/doc.ps";
  std::ofstream(document) << "%!PS\n%%EndComments\nshowpage\n";
  const std::string store = folder.path() + "/settings.db";
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--store", store, "print", "--queue", "copier", document}, "cannot reach the print server"},
      {{"queue", "add", "copier", "--device", "ipp://localhost/ipp/print"}, "cannot reach the print server"},
      {{"queue", "remove", "copier"}, "cannot reach the print server"},
  };
  for (const Case& c : cases) {
    const ProgramResult failed = RunProgram(TarkenPath(), c.arguments, {}, environment);
    EXPECT_EQ(failed.exit_code, 1) << failed.err;
    EXPECT_NE(failed.err.find(c.error), std::string::npos) << failed.err;
  }
  // From here on the errors are in the arguments themselves, so these runs name no server and
  // expect 2 instead of 1.
  const ProgramResult both =
      RunProgram(TarkenPath(), {"--store", store, "print", "--queue", "q", "--output", "-", document});
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.err.find("--queue or --output"), std::string::npos);
  EXPECT_EQ(RunProgram(TarkenPath(), {"queue", "rename"}).exit_code, 2);
  EXPECT_EQ(RunProgram(TarkenPath(), {"queue", "remove"}).exit_code, 2);
  EXPECT_NE(RunProgram(TarkenPath(), {"queue", "--help"}).out.find("add QUEUE --device URI"), std::string::npos);
}

TEST(PrintServiceLibrary, OnlyTheLibraryThatTalksToTheServerLinksLibcups) {
  // The loader lists what a program needs and exits, as ldd does.
  const std::map<std::string, std::string> trace = {{"LD_TRACE_LOADED_OBJECTS", "1"}};
  const ProgramResult tarken = RunProgram(TarkenPath(), {}, {}, trace);
  // This name must be found first: it proves that the loader did list the libraries, since empty
  // output would also pass the check for libcups.
  EXPECT_NE(tarken.out.find("libtarken-host.so"), std::string::npos) << tarken.out;
  // The list includes what the libraries themselves need, so libtarken-host.so must not link
  // libcups either. A library opened at run time does not appear in it.
  EXPECT_EQ(tarken.out.find("libcups"), std::string::npos) << tarken.out;
  // Nor the filter, which reads its options itself (job_option_string.h) so that a job does not
  // pay for loading libcups.
  const ProgramResult filter = RunProgram(std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter", {}, {}, trace);
  EXPECT_NE(filter.out.find("libtarken-host.so"), std::string::npos) << filter.out;
  EXPECT_EQ(filter.out.find("libcups"), std::string::npos) << filter.out;
}

// A copy of the build's tarken beside the build's libraries, where the print service library is
// whatever the test makes of it.
class PrintServiceLibraryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin_);
    fs::create_directories(lib_);
    // The program is copied because a link would resolve to the build's own folder, and the tests
    // expect the library to be sought in the lib folder beside this bin.
    fs::copy_file(TarkenPath(), bin_ / "tarken");
    for (const fs::directory_entry& entry : fs::directory_iterator(TARKEN_LIBRARY_DIR)) {
      // The one library left out is the one that each case puts in place itself.
      if (entry.path().filename() != "libtarken-print-service.so")
        fs::create_symlink(entry.path(), lib_ / entry.path().filename());
    }
  }

  // Members are initialised in the order they are declared, so the folder must stay above the two
  // paths built from it.
  test_support::TemporaryFolder folder_;
  fs::path bin_ = fs::path(folder_.path()) / "bin";
  fs::path lib_ = fs::path(folder_.path()) / "lib";
};

TEST_F(PrintServiceLibraryTree, ALibraryThatDoesNotLoadIsNamedWithTheLoadersReasonAndExitsWithOne) {
  const std::string library = (lib_ / "libtarken-print-service.so").string();
  const std::string cannot_load = "tarken: cannot load the print service library " + library + ": ";
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they get the path to
    // fill and the folder of the other libraries.
    void (*make)(const fs::path& library, const fs::path& lib);
    std::string error;
    std::string reason;
  };
  // The 256 bytes are more than an ELF header takes, so the loader complains of the header and not
  // of a file too short. The last case is a real library that loads but lacks the symbol tarken
  // looks up.
  const Case cases[] = {
      {"missing", [](const fs::path&, const fs::path&) {}, cannot_load, "No such file or directory"},
      {"not a library", [](const fs::path& file, const fs::path&) { std::ofstream(file) << std::string(256, 'x'); },
       cannot_load, "invalid ELF header"},
      {"another library",
       [](const fs::path& file, const fs::path& lib) { fs::create_symlink(lib / "libtarken-platform.so", file); },
       "tarken: " + library + " is not this tarken's print service library: ", "undefined symbol: TarkenPrintService3"},
  };
  const std::string document = folder_.path() + "/doc.ps";
  std::ofstream(document) << "%!PS\n%%EndComments\nshowpage\n";
  const std::map<std::string, std::string> environment = {{"HOME", folder_.path()}};
  for (const Case& c : cases) {
    // The previous case's file has to go first, as a link cannot be created over an existing file.
    // Removing a link leaves its target alone, and a missing file is no error.
    fs::remove(library);
    c.make(library, lib_);
    for (const std::vector<std::string>& arguments : std::initializer_list<std::vector<std::string>>{
             {"queue", "remove", "copier"},
             {"queue", "add", "copier", "--device", "ipp://localhost/ipp/print"},
             {"--store", folder_.path() + "/settings.db", "print", "--queue", "copier", document}}) {
      const ProgramResult failed = RunProgram((bin_ / "tarken").string(), arguments, {}, environment);
      EXPECT_EQ(failed.exit_code, 1) << c.what << ": " << failed.err;
      // Searching backwards from position 0 can match only at the start, so nothing may be printed
      // before the message; the loader's reason may follow anywhere.
      EXPECT_EQ(failed.err.rfind(c.error, 0), 0u) << c.what << ": " << failed.err;
      EXPECT_NE(failed.err.find(c.reason), std::string::npos) << c.what << ": " << failed.err;
    }
  }
  // Bad input is answered before the library is needed.
  for (const auto& [arguments, error] : std::initializer_list<std::pair<std::vector<std::string>, std::string>>{
           {{"queue", "remove", "a/b"}, "'a/b' cannot name a queue"},
           {{"queue", "add", "copier", "--device", "ipp://localhost/ipp/print", "--model", "12"}, "no copier model 12"},
       }) {
    // The wrong library of the last case is still in place, so an exit with 2 instead of 1 shows
    // that the arguments were checked first.
    const ProgramResult bad = RunProgram((bin_ / "tarken").string(), arguments, {}, environment);
    EXPECT_EQ(bad.exit_code, 2) << bad.err;
    EXPECT_NE(bad.err.find(error), std::string::npos) << bad.err;
  }
}

}  // namespace
