// The command line's print service commands where no server is needed or none answers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

TEST(PpdCommand, WritesTheModelsDescriptionToStandardOutputOrAFile) {
  test_support::TemporaryFolder folder;
  const ProgramResult shown = RunProgram(TarkenPath(), {"ppd", "--model", "3"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_NE(shown.out.find("*ModelName: \"Tarken Colour Copier 3\"\n"), std::string::npos);
  EXPECT_NE(shown.out.find("*cupsFilter2: \"application/postscript application/vnd.cups-postscript 0 " +
                           std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter\"\n"),
            std::string::npos)
      << "the filter beside the program";
  const std::string file = folder.path() + "/copier.ppd";
  EXPECT_EQ(RunProgram(TarkenPath(), {"ppd", "--model=3", "--output", file}).exit_code, 0);
  std::ifstream written(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()), shown.out);
  EXPECT_NE(RunProgram(TarkenPath(), {"ppd"}).out.find("*cupsModelNumber: 10\n"), std::string::npos);

  for (const auto& [arguments, error] : std::initializer_list<std::pair<std::vector<std::string>, std::string>>{
           {{"ppd", "--model", "12"}, "no copier model 12"},
           {{"ppd", "--model", "ten"}, "--model takes a copier model number"},
           {{"ppd", "--colour"}, "no argument '--colour'"},
       }) {
    const ProgramResult bad = RunProgram(TarkenPath(), arguments);
    EXPECT_EQ(bad.exit_code, 2) << error;
    EXPECT_NE(bad.err.find(error), std::string::npos) << bad.err;
  }
  const ProgramResult unwritable = RunProgram(TarkenPath(), {"ppd", "--output", folder.path() + "/none/x.ppd"});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("cannot write the printer description to"), std::string::npos);
}

TEST(QueueCommands, AServerThatDoesNotAnswerIsNamedAndExitsWithOne) {
  test_support::TemporaryFolder folder;
  const std::string server = "localhost:" + std::to_string(cups_test::FreePort());
  const std::map<std::string, std::string> environment = {{"CUPS_SERVER", server}, {"HOME", folder.path()}};
  const std::string document = folder.path() + "/doc.ps";
  std::ofstream(document) << "%!PS\n%%EndComments\nshowpage\n";
  const std::string store = folder.path() + "/settings.db";
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--store", store, "print", "--queue", "copier", document}, "no queue named copier on the print server"},
      {{"queue", "add", "copier", "--device", "ipp://localhost/ipp/print"}, "cannot reach the print server"},
      {{"queue", "remove", "copier"}, "cannot reach the print server"},
  };
  for (const Case& c : cases) {
    const ProgramResult failed = RunProgram(TarkenPath(), c.arguments, {}, environment);
    EXPECT_EQ(failed.exit_code, 1) << failed.err;
    EXPECT_NE(failed.err.find(c.error), std::string::npos) << failed.err;
  }
  const ProgramResult both = RunProgram(TarkenPath(), {"--store", store, "print", "--queue", "q", "--output", "-", document});
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.err.find("--queue or --output"), std::string::npos);
  EXPECT_EQ(RunProgram(TarkenPath(), {"queue", "rename"}).exit_code, 2);
  EXPECT_EQ(RunProgram(TarkenPath(), {"queue", "remove"}).exit_code, 2);
  EXPECT_NE(RunProgram(TarkenPath(), {"queue", "--help"}).out.find("add QUEUE --device URI"), std::string::npos);
}

}  // namespace
