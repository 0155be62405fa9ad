// SPDX-License-Identifier: Apache-2.0
// Options by name on the command line: `options list`, set and reset by name, per-job options of
// `print -o`, several files printed as several jobs, and the record's export and import.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::TarkenPath;

// Runs the program's options and print commands against a store of the test's own and checks how
// fields are named, shown, changed and moved in and out as a record. A test usually sets values in
// one run and reads them back in another, so the order of the runs matters. Listings are cut into
// lines and looked up by field name, and where nothing may change the exported record is compared
// byte for byte before and after. Some tests go through the printer models one by one, with a
// printer added for each, because the fields and choices differ between them.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The condition finds the end of the line and also ends the loop. Text after the last newline is
  // left out, so "a\nb" gives just "a" and an empty text gives no lines.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The line of a field in `options list`.
std::string ListedLine(const std::string& listing, const std::string& field) {
  for (const std::string& line : LinesOf(listing)) {
    // Searching backwards from position 0 can match only at the start of the line. The slash ends
    // the name, so "Duplex" does not find the line of "DuplexFlag".
    if (line.rfind(field + "/", 0) == 0) return line;
  }
  return "<absent>";
}

class OptionNamesTest : public test_support::TarkenStoreTest {
 protected:
  // Returns the record's bytes as export writes them to standard output. A failed export marks the
  // test as failed but does not stop it, so the caller still gets whatever was written.
  std::string StoredRecord() {
    const ProgramResult exported = Tarken({"options", "export", "-"});
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    return exported.out;
  }

  std::string letter_ = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps").string();
};

TEST_F(OptionNamesTest, ListStarsTheStoredValueAndNamesTheDefault) {
  // Names of fields and choices are accepted in any mix of case, and a choice may be given by its
  // number: Gamma=1 is the second one, 1.4.
  ASSERT_EQ(Tarken({"options", "set", "colormodel=gray", "Gamma=1", "Collate=ON", "DocOwner=Ann Lee"}).exit_code, 0);
  // 16 is not one of the Bypass choices, so it is stored with --raw. The listing then shows it
  // with its star after the named ones.
  ASSERT_EQ(Tarken({"options", "set", "--raw", "Bypass=16"}).exit_code, 0);
  const ProgramResult listed = Tarken({"options", "list"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  // The lines differ by kind of field: choices with a star at the stored one, a number with its
  // range, a reserved field with its value alone, and a text with its limit. The text's line does
  // not show the stored "Ann Lee"; the JSON below does.
  const struct {
    const char* field;
    const char* line;
  } cases[] = {
      {"ColorModel", "ColorModel/Color Model: *Gray CMYK (default CMYK)"},
      {"Gamma", "Gamma/Gamma: 1.0 *1.4 1.8 2.2 2.6 (default 2.2)"},
      {"Collate", "Collate/Collate: False *True (default False)"},
      {"Bypass",
       "Bypass/Bypass Tray: NormalPaper HeavyWeightPaper TransparencyInterleave Transparency "
       "ExtraHeavyWeight Postcard *16 (default NormalPaper)"},
      {"QualityMode", "QualityMode/Quality Mode: (number from -32768 to 65535) *1 (default 1)"},
      {"JobOptionsTag", "JobOptionsTag/Record Tag: (reserved) *12345 (default 12345)"},
      {"DocOwner", "DocOwner/Owner: (text of at most 23 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListedLine(listed.out, c.field), c.line);
  EXPECT_EQ(LinesOf(listed.out).size(), 51u) << "every field of the record";

  const ProgramResult json = Tarken({"options", "list", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out.front(), '[');
  // In JSON the value and the default of a choice are numbers, to be looked up in "choices": 0 is
  // the Gray that was set and 1 the default CMYK.
  EXPECT_NE(json.out.find("{\"name\": \"ColorModel\", \"label\": \"Color Model\", \"kind\": \"choice\", "
                          "\"page\": \"Color\", \"value\": 0, \"default\": 1, \"choices\": ["
                          "{\"value\": 0, \"name\": \"Gray\", \"label\": \"Grayscale (1 Pass)\"}, "
                          "{\"value\": 1, \"name\": \"CMYK\", \"label\": \"Color (4 Pass)\"}]}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"name\": \"DocOwner\", \"label\": \"Owner\", \"kind\": \"text\", \"page\": "
                          "\"Info\", \"value\": \"Ann Lee\", \"default\": \"\", \"bytes\": 23}"),
            std::string::npos);
  EXPECT_NE(json.out.find("\"kind\": \"number\", \"page\": \"\", \"value\": 1, \"default\": 1, "
                          "\"minimum\": -32768, \"maximum\": 65535}"),
            std::string::npos);
}

// Every field by its keyword; on the models whose duplex is the flag DuplexFlag, that flag is
// "Duplex", as their printer description calls it, and the plain number Duplex behind that name is
// not listed.
TEST_F(OptionNamesTest, EveryModelListsEveryFieldByItsKeyword) {
  for (int model = 1; model <= 11; ++model) {
    const std::string printer = "Model " + std::to_string(model);
    ASSERT_EQ(Tarken({"printers", "add", printer, "--model", std::to_string(model)}).exit_code, 0);
    const ProgramResult listed = Tarken({"--printer", printer, "options", "list"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const std::vector<std::string> lines = LinesOf(listed.out);
    // The models on which the flag takes over the name Duplex. A change to the models' duplex
    // fields has to be followed here.
    const bool duplex_is_a_flag = model == 1 || model == 3 || model == 4 || model == 6 || model == 7 || model == 8;
    // One line fewer on those models: the flag is listed as Duplex, and the number of that name is
    // left out, which makes 50 of the 51.
    EXPECT_EQ(lines.size(), duplex_is_a_flag ? 50u : 51u) << printer;
    // A find that returns 0 means that the line begins with this text. The label, "Manual Duplex"
    // or "Duplex", tells the flag from the number, and the star shows that a new printer starts
    // with None.
    EXPECT_EQ(ListedLine(listed.out, "Duplex")
                  .find(duplex_is_a_flag ? "Duplex/Manual Duplex: *None DuplexNoTumble"
                                         : "Duplex/Duplex: *None DuplexNoTumble DuplexTumble"),
              0u)
        << ListedLine(listed.out, "Duplex");
    // Both sides are true or both false: the name DuplexFlag is missing exactly on the models that
    // list the flag as Duplex.
    EXPECT_EQ(ListedLine(listed.out, "DuplexFlag") == "<absent>", duplex_is_a_flag) << printer;
    for (const std::string& line : lines) {
      EXPECT_NE(line.find('/'), std::string::npos) << line;
      EXPECT_NE(line.find(": "), std::string::npos) << line;
    }
  }
  const ProgramResult model2 = Tarken({"--printer", "Model 2", "options", "list"});
  EXPECT_NE(ListedLine(model2.out, "Bypass").find("PaperBackedTransparency"), std::string::npos);
  ASSERT_EQ(Tarken({"--printer", "Model 2", "options", "set", "Bypass=PaperBackedTransparency"}).exit_code, 0);
  // The value is accepted and stored as 30, and the ticket still gets a Bypass line, with the word
  // Unknown.
  EXPECT_NE(Tarken({"--printer", "Model 2", "ticket"}).out.find("%%TARKEN: Bypass Unknown\r\n"), std::string::npos)
      << "the ticket knows no word for 30";
  EXPECT_EQ(Tarken({"--printer", "Model 10", "options", "set", "Bypass=PaperBackedTransparency"}).exit_code, 2)
      << "model 10 has no such medium";
}

TEST_F(OptionNamesTest, ShowNamesChoicesAndJsonKeepsItsShape) {
  // The first text ends in a valid two-byte UTF-8 character. The second begins with the single
  // byte E9, which is not valid UTF-8 before a "t", and ends in a valid pair.
  ASSERT_EQ(
      Tarken({"options", "set", "ColorModel=Gray", "DocOwner=Zo\xC3\xAB", "AccountNumber=\xE9t\xC3\xA9"}).exit_code, 0);
  const ProgramResult shown = Tarken({"options", "show"});
  // The stored number comes first and the name of the choice follows in brackets. The JSON form
  // below keeps the bare number.
  EXPECT_NE(shown.out.find("ColorModel=0 (Gray)\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Gamma=3 (2.2)\n"), std::string::npos);
  EXPECT_NE(shown.out.find("QualityMode=1\n"), std::string::npos) << "a plain number has no name";
  const ProgramResult json = Tarken({"options", "show", "--json"});
  EXPECT_NE(json.out.find("\"ColorModel\": 0, "), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"DocOwner\": \"Zo\xC3\xAB\""), std::string::npos) << "UTF-8 stays UTF-8";
  EXPECT_NE(json.out.find("\"AccountNumber\": \"\\u00e9t\xC3\xA9\""), std::string::npos)
      << "a byte that is no UTF-8 is the character of its number";
}

// What options show prints, options set stores unchanged: on every model, after values that are
// choices, numbers that are no choice and a text, setting every shown line again (as the shell
// passes it: a text without its quotes) leaves the record byte for byte as it was.
TEST_F(OptionNamesTest, WhatShowPrintsSetStoresUnchanged) {
  for (int model = 1; model <= 11; ++model) {
    const std::string printer = "Model " + std::to_string(model);
    ASSERT_EQ(Tarken({"printers", "add", printer, "--model", std::to_string(model)}).exit_code, 0);
    // Gamma=4 is a choice, 16 is none of the Bypass choices, QualityMode is a plain number below
    // zero and the text holds a space. These are the kinds of value that could be lost between
    // show and set.
    ASSERT_EQ(Tarken({"--printer", printer, "options", "set", "--raw", "Gamma=4", "Bypass=16", "QualityMode=-2",
                      "DocOwner=Ann Lee"})
                  .exit_code,
              0);
    const std::string before = Tarken({"--printer", printer, "options", "export", "-"}).out;
    // All the shown lines are collected into one command, so they are set together. It needs --raw
    // because 16 would be refused without it.
    std::vector<std::string> assignments = {"--printer", printer, "options", "set", "--raw"};
    for (std::string line : LinesOf(Tarken({"--printer", printer, "options", "show"}).out)) {
      // Cuts the name of the choice: "Gamma=4 (2.6)" becomes "Gamma=4". It relies on the text set
      // above containing no " (".
      if (const std::size_t name = line.find(" ("); name != std::string::npos) line.erase(name);
      if (const std::size_t quote = line.find("=\""); quote != std::string::npos) {
        // Keeps the part up to the "=" and drops the quotes around the value. In DocOwner="Ann
        // Lee" the "=" is at 8 and the line has 18 characters, so 18 - 8 - 3 = 7 characters are
        // taken from position 10: Ann Lee.
        line = line.substr(0, quote + 1) + line.substr(quote + 2, line.size() - quote - 3);
      }
      assignments.push_back(line);
    }
    const ProgramResult set = Tarken(assignments);
    ASSERT_EQ(set.exit_code, 0) << set.err;
    // Comparing the exported bytes also covers fields that the test never named.
    EXPECT_EQ(Tarken({"--printer", printer, "options", "export", "-"}).out, before) << printer;
    // Without --raw the same holds for the values that are the field's own.
    ASSERT_EQ(Tarken({"--printer", printer, "options", "set", "Gamma=3"}).exit_code, 0);
    EXPECT_NE(Tarken({"--printer", printer, "options", "show"}).out.find("Gamma=3 ("), std::string::npos);
  }
}

TEST_F(OptionNamesTest, ResetOfSingleFields) {
  ASSERT_EQ(Tarken({"options", "set", "Gamma=1", "Collate=on", "DocOwner=Ann"}).exit_code, 0);
  const std::string before = StoredRecord();
  // The first name is good and the second is not. All names have to be checked before a field is
  // changed, or Gamma would already be reset when the command fails.
  const ProgramResult refused = Tarken({"options", "reset", "Gamma", "Colate"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("no option is named 'Colate'; did you mean 'Collate'?"), std::string::npos) << refused.err;
  EXPECT_EQ(StoredRecord(), before) << "nothing is reset when one name is bad";

  // The name is given in lower case here. Gamma goes back to its default, choice 3, and the text
  // to empty.
  ASSERT_EQ(Tarken({"options", "reset", "gamma", "DocOwner"}).exit_code, 0);
  const std::string shown = Tarken({"options", "show"}).out;
  EXPECT_NE(shown.find("Gamma=3 (2.2)\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("DocOwner=\"\"\n"), std::string::npos);
  EXPECT_NE(shown.find("Collate=1 (True)\n"), std::string::npos) << "other fields keep their values";
}

TEST_F(OptionNamesTest, PrintWithJobOptionsLeavesTheStoreAsItWas) {
  ASSERT_EQ(Tarken({"options", "set", "DocOwner=Ann"}).exit_code, 0);
  const std::string record_before = StoredRecord();
  // The file is compared as well as the record, since a rewrite with the same values could still
  // change its bytes.
  const std::string store_before = ReadFile(store_);

  // The options come both as a separate word after -o and attached to it. DocOwner is given a
  // value that differs from the stored one, so the job must show Bob while a later ticket still
  // shows Ann.
  const ProgramResult printed = Tarken({"print", letter_, "-o", "ColorModel=Gray",
                                        "-oStaplePosition=StapleDualPortrait", "-o", "DocOwner=Bob", "--output", "-"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_NE(printed.out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
  EXPECT_NE(printed.out.find("%%TARKEN: StaplePosition StapleDualPortrait\r\n"), std::string::npos);
  EXPECT_NE(printed.out.find("%%TARKEN: DocOwner Bob\r\n"), std::string::npos);
  EXPECT_EQ(StoredRecord(), record_before);
  EXPECT_EQ(ReadFile(store_), store_before) << "the store file is byte-identical";
  EXPECT_NE(Tarken({"ticket"}).out.find("%%TARKEN: DocOwner Ann\r\n"), std::string::npos);

  // Both options are wrong in different ways, one in its value and one in its name, and a single
  // run has to report both.
  const ProgramResult refused = Tarken({"print", letter_, "-o", "Bypass=999", "-o", "Gama=1"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("Bypass has no choice '999'"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("did you mean 'Gamma'?"), std::string::npos);
  EXPECT_EQ(refused.out, "");
  // The earlier print wrote its job to standard output, so a spool folder here could only come
  // from the refused one.
  EXPECT_FALSE(fs::exists(root_ / "store" / "spool")) << "nothing was printed";
  EXPECT_EQ(Tarken({"print", letter_, "-o"}).exit_code, 2);
}

TEST_F(OptionNamesTest, SeveralFilesAreSeveralJobs) {
  const std::string brochure = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "brochure.ps").string();
  // The option stands after both files and applies to both jobs. Without --output, print writes
  // the path of each job on its own line, in the order of the files.
  const ProgramResult printed = Tarken({"print", letter_, brochure, "-o", "Gamma=2.6"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::vector<std::string> paths = LinesOf(printed.out);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[0].find("letter.ps"), std::string::npos);
  EXPECT_NE(paths[1].find("brochure.ps"), std::string::npos);
  for (const std::string& path : paths) {
    // 2.6 is the fifth choice of Gamma, number 4 in the record, and the ticket counts from 1.
    EXPECT_NE(ReadFile(path).find("%%TARKEN: Gamma 5\r\n"), std::string::npos) << path;
  }
}

TEST_F(OptionNamesTest, ExportIsPrivateAndWholeAndImportReadsNoMoreThanARecord) {
  const fs::path exported = root_ / "record.bin";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before its permissions change. It starts out readable by others, so an export that wrote into
  // it and kept its mode would fail the check for 0600 below.
  std::ofstream(exported) << "an older export";
  fs::permissions(exported, fs::perms(0644));
  ASSERT_EQ(Tarken({"options", "set", "Password=-"}, "pw").exit_code, 0);
  const ProgramResult done = Tarken({"options", "export", exported.string()});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  EXPECT_EQ(ReadFile(exported), StoredRecord());
  struct stat status {};
  ASSERT_EQ(stat(exported.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the record holds the password";
  // The export must leave no file with ".partial" in its name beside the finished one.
  for (const auto& entry : fs::directory_iterator(root_)) {
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << "no temporary left";
  }

  const ProgramResult into_folder = Tarken({"options", "export", root_.string()});
  EXPECT_EQ(into_folder.exit_code, 1);
  EXPECT_NE(into_folder.err.find("cannot export the record: "), std::string::npos) << into_folder.err;

  // Opening this device works and writing to it fails, so the error comes from a later step than
  // with the folder above. Both end with status 1.
  const ProgramResult full = Tarken({"options", "export", "/dev/full"});
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_NE(full.err.find("cannot export the record: No space left on device: /dev/full"), std::string::npos)
      << full.err;

  // /dev/zero never ends, so an import that read its whole input first would not return. It has to
  // give up once it has more than the 280 bytes of a record.
  const ProgramResult endless = Tarken({"options", "import", "/dev/zero"});
  EXPECT_EQ(endless.exit_code, 2);
  EXPECT_NE(endless.err.find("/dev/zero holds more than 280 bytes"), std::string::npos) << endless.err;
  // 281 bytes are one too many and 12 are too few. Input of the wrong size is refused with status
  // 2, while a file that cannot be read, further down, gives 1.
  EXPECT_EQ(Tarken({"options", "import", "-"}, std::string(281, 'x')).exit_code, 2);
  const ProgramResult short_input = Tarken({"options", "import", "-"}, std::string(12, 'x'));
  EXPECT_NE(short_input.err.find("the input holds 12 bytes"), std::string::npos) << short_input.err;
  // The file was exported before the refused imports, so it still equals the stored record if none
  // of them changed the store.
  EXPECT_EQ(ReadFile(exported), StoredRecord()) << "a refused import stores nothing";
  EXPECT_EQ(Tarken({"options", "import", exported.string()}).exit_code, 0);

  const ProgramResult missing = Tarken({"options", "import", (root_ / "missing.bin").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("missing.bin: No such file or directory"), std::string::npos) << missing.err;
  const ProgramResult folder = Tarken({"options", "import", root_.string()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_NE(folder.err.find("cannot read " + root_.string() + ": Is a directory"), std::string::npos) << folder.err;
}

// `options export -` with a terminal on standard output.
TEST_F(OptionNamesTest, ExportToATerminalIsRefused) {
  // Opens the controlling side of a new pseudo-terminal. O_NOCTTY keeps it from becoming the
  // terminal of the test process. The other side can be opened only after grantpt and unlockpt.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string side = ptsname(terminal);
  // The path is made before the fork, which leaves the child little to do before it becomes the
  // program.
  const std::string tarken = TarkenPath();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int out = open(side.c_str(), O_RDWR | O_NOCTTY);
    // Both streams go to the terminal, so the program sees one on standard output and its message
    // can be read from the other side. _exit leaves without the exit handlers and buffers copied
    // from the test process. Statuses 100 and 101 tell a failed setup or start from the expected
    // 2.
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(100);
    // Without a FILE the record would go to standard output, which is the case that must be
    // refused. The list of arguments has to end in a null pointer of type char*, hence the cast.
    execl(tarken.c_str(), tarken.c_str(), "--store", store_.c_str(), "options", "export", static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  char said[512] = {};
  // The child has ended by now, and its short message waits in the terminal's buffer. One byte of
  // the array is left out of the read, so the text stays ended by a zero.
  const ssize_t got = read(terminal, said, sizeof said - 1);
  close(terminal);
  ASSERT_GT(got, 0);
  EXPECT_NE(std::string(said).find("options export - > FILE"), std::string::npos) << said;
}

}  // namespace
