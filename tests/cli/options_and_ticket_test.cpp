// SPDX-License-Identifier: Apache-2.0
// `tarken ticket` and `tarken options` as a user runs them, on a store of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"
#include "tests/support/test_data.h"

namespace {

using test_support::ProgramResult;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::TarkenPath;

// Runs the ticket and options commands against a store of the test's own and checks what they
// print, what they store and how they exit. Values go in through options set or import, and come
// back by three routes: the exported record for exact bytes, options show for stored numbers, and
// the ticket for the text a job would carry. Refusals are checked by comparing the record or the
// ticket before and after. Exit code 2 stands for a request that is refused and 1 for a file or
// store that cannot be used.
class TarkenCommandTest : public test_support::TarkenStoreTest {
 protected:
  // The stored record, exported raw.
  std::string StoredRecord() {
    const ProgramResult exported = Tarken({"options", "export"});
    // EXPECT and not ASSERT, because the fatal form needs a function that returns nothing; a
    // failed export still hands back whatever was printed.
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    return exported.out;
  }
};

TEST_F(TarkenCommandTest, FreshStorePrintsTheDefaultsTicket) {
  const ProgramResult ticket = Tarken({"ticket"});
  EXPECT_EQ(ticket.exit_code, 0) << ticket.err;
  EXPECT_EQ(ticket.out, test_support::ReadTestData("model10_defaults.ticket"));
  EXPECT_EQ(ticket.err, "");

  // The ticket command above has created the store, so its mode can be read now. The mask 0777
  // drops the file type bits and leaves the permissions: read and write for the owner, nothing for
  // others.
  struct stat status {};
  ASSERT_EQ(stat(store_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the store holds the job password";
}

TEST_F(TarkenCommandTest, SetFieldsShowInTheTicket) {
  // The ticket does not repeat the stored numbers: Bypass=16 comes out as 3 and PressProfile=3 as
  // 1001. In the comment, CR and LF become one space each, so "a\r\nb" gives "a", two spaces and
  // "b" and cannot break the ticket line in two.
  const ProgramResult set = Tarken({"options", "set", "--raw", "Bypass=16", "PressProfile=3", "DocComment=a\r\nb"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  const std::string ticket = Tarken({"ticket"}).out;
  EXPECT_NE(ticket.find("%%TARKEN: Bypass 3\r\n"), std::string::npos);
  EXPECT_NE(ticket.find("%%TARKEN: PressProfile 1001\r\n"), std::string::npos);
  EXPECT_NE(ticket.find("%%TARKEN: DocComment a  b\r\n"), std::string::npos);
}

TEST_F(TarkenCommandTest, BadAssignmentsAreRefusedAndStoreNothing) {
  // Taken before the loop and compared after it, so one stored byte from any of the refused
  // commands would show.
  const std::string before = StoredRecord();
  struct Case {
    std::string assignment;
    std::string message;
  };
  // Choices are matched whole, so a leading space or a trailing CR is refused and not trimmed. The
  // numeric cases sit one step outside each end of the accepted range, 65536 and -32769, and
  // "1234" is one byte over the three that MasterPages holds.
  const Case cases[] = {
      {"Nonsense=1", "no option is named 'Nonsense'"},
      {"bypas=1", "no option is named 'bypas'; did you mean 'Bypass'?"},
      {"Bypass=abc", "Bypass has no choice 'abc' (choices: NormalPaper HeavyWeightPaper"},
      {"Bypass=999", "Bypass has no choice '999'"},
      {"Bypass= 5", "Bypass has no choice ' 5'"},
      {"Bypass=5\r", "Bypass has no choice '5\r'"},
      {"QualityMode=65536", "QualityMode takes a whole number from -32768 to 65535"},
      {"QualityMode=-32769", "QualityMode takes"},
      {"QualityMode=", "QualityMode takes"},
      {"QualityMode=1x", "QualityMode takes"},
      {"MasterPages=1234", "MasterPages holds at most 3 bytes"},
      {"JobOptionsTag=1", "only options set --raw changes it"},
      {"Bypass", "NAME=VALUE"},
  };
  for (const Case& c : cases) {
    // A good assignment before the bad one is not stored either: one commit or none.
    const ProgramResult set = Tarken({"options", "set", "Collate=1", c.assignment});
    EXPECT_EQ(set.exit_code, 2) << c.assignment;
    EXPECT_NE(set.err.find(c.message), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("nothing was stored"), std::string::npos) << set.err;
  }
  EXPECT_EQ(StoredRecord(), before);
  // --raw lifts the list of choices but not the width of the field: 65536 needs a seventeenth bit.
  EXPECT_EQ(Tarken({"options", "set", "--raw", "Bypass=65536"}).exit_code, 2) << "raw is still 16 bits";
  EXPECT_EQ(StoredRecord(), before);
}

TEST_F(TarkenCommandTest, NumbersCoverBothSignedAndUnsignedRanges) {
  // A 16-bit field takes both readings of its bits, and show prints the signed one: 65535 has all
  // sixteen bits set and comes back as -1, while -32768 comes back unchanged. A Bypass number
  // without a choice reads Unknown in the ticket.
  ASSERT_EQ(Tarken({"options", "set", "--raw", "Bypass=65535", "OutputBin=-32768", "Sharpness=-1"}).exit_code, 0);
  const std::string shown = Tarken({"options", "show"}).out;
  EXPECT_NE(shown.find("Bypass=-1\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("OutputBin=-32768\n"), std::string::npos);
  EXPECT_NE(Tarken({"ticket"}).out.find("%%TARKEN: Bypass Unknown\r\n"), std::string::npos);
}

TEST_F(TarkenCommandTest, ShowMasksThePasswordAndJsonIsOneFlatObject) {
  // The password comes from standard input. The quotes in DocOwner are there for the JSON below,
  // where they must be escaped.
  ASSERT_EQ(Tarken({"options", "set", "Password=-", "DocOwner=Ann \"A\""}, "secret").exit_code, 0);
  const ProgramResult shown = Tarken({"options", "show"});
  EXPECT_EQ(shown.out.find("secret"), std::string::npos);
  // The mask has eight stars for a password of six letters, so it does not give the length away.
  EXPECT_NE(shown.out.find("Password=\"********\"\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("JobOptionsTag=12345\n"), std::string::npos);

  const ProgramResult json = Tarken({"options", "show", "--json"});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(json.out.find("secret"), std::string::npos);
  EXPECT_EQ(json.out.front(), '{');
  // The closing brace and one newline end the output, so nothing follows the object.
  EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
  EXPECT_NE(json.out.find("\"DocOwner\": \"Ann \\\"A\\\"\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"Gamma\": 3"), std::string::npos);
  EXPECT_NE(Tarken({"ticket"}).out.find("%%TARKEN: Password secret\r\n"), std::string::npos)
      << "only the ticket carries the password";
}

TEST_F(TarkenCommandTest, ExportImportAndReset) {
  ASSERT_EQ(Tarken({"options", "set", "Gamma=1", "DocOwner=me"}).exit_code, 0);
  const std::string file = folder_.path() + "/record.bin";
  ASSERT_EQ(Tarken({"options", "export", file}).exit_code, 0);
  const std::string record = ReadFile(file);
  ASSERT_EQ(record.size(), 280u);

  ASSERT_EQ(Tarken({"options", "reset"}).exit_code, 0);
  EXPECT_EQ(Tarken({"ticket"}).out, test_support::ReadTestData("model10_defaults.ticket"));

  // One byte short, one byte too many and nothing at all: the size must match exactly, and a short
  // record is not padded nor a long one cut.
  for (const std::string& wrong : {record.substr(0, 279), record + "x", std::string()}) {
    const ProgramResult refused = Tarken({"options", "import", "-"}, wrong);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("280 bytes"), std::string::npos) << refused.err;
  }
  // The defaults were restored before the loop, so an unchanged ticket shows that the refused
  // imports stored nothing.
  EXPECT_EQ(Tarken({"ticket"}).out, test_support::ReadTestData("model10_defaults.ticket"));

  ASSERT_EQ(Tarken({"options", "import", file}).exit_code, 0);
  EXPECT_EQ(StoredRecord(), record);
  // A file that cannot be read is a failure, exit code 1, unlike the records of a wrong size
  // above, which are refused with 2.
  EXPECT_EQ(Tarken({"options", "import", folder_.path() + "/missing"}).exit_code, 1);
}

TEST_F(TarkenCommandTest, PrintersKeepTheirOwnOptions) {
  ASSERT_EQ(Tarken({"printers", "add", "Second"}).exit_code, 0);
  ASSERT_EQ(Tarken({"--printer", "Second", "options", "set", "Gamma=0"}).exit_code, 0);
  // The ticket writes Gamma one higher than the record in both cases here: the stored 0 of Second
  // gives 1, and the default 3 of the first printer gives 4. The second line also shows that
  // adding a printer does not change which one is used without --printer.
  EXPECT_NE(Tarken({"--printer", "Second", "ticket"}).out.find("Gamma 1\r\n"), std::string::npos);
  EXPECT_NE(Tarken({"ticket"}).out.find("Gamma 4\r\n"), std::string::npos);
}

TEST_F(TarkenCommandTest, AStoreThatIsNotADatabaseIsReportedAndLeftAlone) {
  const std::string path = folder_.path() + "/notes.txt";
  const std::string content = "these are my notes, not a settings store\n";
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the program opens the file.
  std::ofstream(path, std::ios::binary) << content;
  // Run directly, because this command must name a store other than the fixture's.
  const ProgramResult result = RunProgram(TarkenPath(), {"--store", path, "ticket"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(path), content);
}

TEST_F(TarkenCommandTest, AStoreThatCannotBeCreatedIsReported) {
  // A regular file stands where the store's folder would have to be, so the path below it cannot
  // be created, whatever rights the user has.
  const std::string blocker = folder_.path() + "/file";
  std::ofstream(blocker) << "x";
  const ProgramResult result = RunProgram(TarkenPath(), {"--store", blocker + "/settings.db", "options", "show"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(blocker), std::string::npos) << result.err;
}

TEST_F(TarkenCommandTest, UsageErrors) {
  // The first entry has no words at all: running the program without a command is a usage error
  // too.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{{},
                                                                                     {"nonsense"},
                                                                                     {"options"},
                                                                                     {"options", "frobnicate"},
                                                                                     {"ticket", "extra"},
                                                                                     {"options", "set"},
                                                                                     {"options", "show", "--yaml"}}) {
    // back() is undefined on an empty vector, hence the check before the last word is used as the
    // label.
    EXPECT_EQ(Tarken(words).exit_code, 2) << (words.empty() ? "" : words.back());
  }
  EXPECT_EQ(Tarken({"--help"}).exit_code, 0);
  EXPECT_EQ(Tarken({"options", "--help"}).exit_code, 0);
}

}  // namespace
