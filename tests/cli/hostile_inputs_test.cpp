// SPDX-License-Identifier: Apache-2.0
// Inputs a careless or hostile user gives: each is refused with a message that names it, or
// handled so that nothing half-done is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tarken_store_test.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::TarkenPath;

// Runs the command line program on bad words and awkward files, then looks at its status, its
// messages and what it leaves in the store folder. SetUp writes one small PostScript document and
// one file that is not PostScript; SpooledJobs counts what lies in the default printer's spool
// folder, so a test can tell a clean refusal from a half-done print. Tests that need their own
// --store word or a shell limit go through RunProgram instead of Tarken.
class HostileInputsTest : public test_support::TarkenStoreTest {
 protected:
  void SetUp() override {
    std::ofstream(document_) << "%!PS-Adobe-3.0\n%%EndComments\nshowpage\n";
    // The literal is split because a hex escape takes in all the hex digits after it: \x7fE would
    // read as one escape, too large for a char.
    std::ofstream(not_postscript_) << "\x7f"
                                      "ELF binary";
  }
  std::size_t SpooledJobs() const {
    const fs::path spool = root_ / "store" / "spool" / "Tarken Colour Copier 10";
    // Iterating a missing folder throws, so a spool that was not yet created counts as 0. Entries
    // count whatever their names, so a leftover temporary would show too.
    return fs::exists(spool) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(spool), {})) : 0;
  }

  std::string document_ = (root_ / "a.ps").string();
  std::string not_postscript_ = (root_ / "notps.bin").string();
};

TEST_F(HostileInputsTest, BadWordsAreRefusedWithTheirCauseAndChangeNothing) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // In the first two cases a good document precedes the bad one, so an empty spool shows that the
  // files are checked before the first is printed.
  const Case cases[] = {
      {{"print", document_, not_postscript_}, not_postscript_ + " is not a PostScript document"},
      {{"print", document_, (root_ / "missing.ps").string()}, "cannot read " + (root_ / "missing.ps").string()},
      {{"--printer", "", "ticket"}, "--printer needs a value, not an empty word"},
      {{"-d", "", "ticket"}, "-d needs a value, not an empty word"},
      {{"printers", "add", "-d", "--model", "3"}, "-d needs a value: a printer's name"},
      {{"print", document_, "--output", "one.ps", "--output", "two.ps"}, "--output is given more than once"},
      {{"ppd", "--output", "one.ppd", "--output=two.ppd"}, "--output is given more than once"},
      {{"printers", "add", "Line\nBreak"}, "a printer's name cannot hold control characters"},
      {{"printers", "add", "Carriage\rReturn"}, "cannot hold control characters"},
      {{"printers", "add", "Tab\tStop"}, "cannot hold control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramResult run = Tarken(c.words);
    EXPECT_GE(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(SpooledJobs(), 0u) << "a job was spooled";
  }
  EXPECT_EQ(RunProgram(TarkenPath(), {"--store", "", "ticket"}).err,
            "tarken: --store needs a value, not an empty word: the settings store's path\n");
  EXPECT_EQ(Tarken({"printers", "list"}).out, "Tarken Colour Copier 10\tmodel 10\tlocal\tdefault\n")
      << "a printer was added";
}

TEST_F(HostileInputsTest, ANamedPipeAmongTheFilesIsReadOnceByItsJob) {
  const std::string fifo = (root_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader, so cat must run beside the print, not before
  // it. Its bytes can be read once: a check that drained the pipe would leave the job nothing.
  test_support::BackgroundProgram writer("/bin/sh", {"-c", "cat '" + document_ + "' > '" + fifo + "'"});
  const ProgramResult run = Tarken({"print", document_, fifo, "--output", "-"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(writer.Wait().exit_code, 0);
  const std::string body = "showpage\n";
  std::size_t documents = 0;
  // A document holds the body once, so 2 means one from the file and one from the pipe.
  for (std::size_t at = run.out.find(body); at != std::string::npos; at = run.out.find(body, at + 1)) ++documents;
  EXPECT_EQ(documents, 2u) << run.out;
}

TEST_F(HostileInputsTest, ADanglingStoreLinkIsNamedAsOne) {
  const fs::path link = root_ / "linked.db";
  fs::create_symlink(root_ / "gone" / "settings.db", link);
  const ProgramResult run = RunProgram(TarkenPath(), {"--store", link.string(), "ticket"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "tarken: settings store " + link.string() + ": a symbolic link to " +
                         (root_ / "gone" / "settings.db").string() + ", which does not exist\n");
}

TEST_F(HostileInputsTest, MoreFilesThanDescriptorsPrintOneAtATime) {
  constexpr int kFiles = 80;
  // exec keeps the lowered limit of 40 descriptors, which 80 files held open together would
  // exceed.
  std::string script = "ulimit -n 40 && exec \"$TARKEN\" --store '" + store_ + "' print";
  for (int i = 0; i < kFiles; ++i) script += " '" + document_ + "'";
  const ProgramResult run = RunProgram("/bin/sh", {"-c", script}, "", {{"TARKEN", TarkenPath()}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(SpooledJobs(), static_cast<std::size_t>(kFiles));
}

TEST_F(HostileInputsTest, TheLogMovesAsideAtItsLimit) {
  ASSERT_EQ(Tarken({"ticket"}).exit_code, 0);
  const fs::path log = root_ / "store" / "tarken.log";
  // Exactly 1,048,576 bytes: a log of this size must move before the next line is written, which
  // is why the .1 file has to equal it byte for byte.
  const std::string old(1 << 20, 'o');
  std::ofstream(log, std::ios::binary | std::ios::trunc) << old;
  ASSERT_EQ(Tarken({"print", document_}).exit_code, 0);
  EXPECT_EQ(ReadFile(log.string() + ".1"), old);
  const std::string fresh = ReadFile(log.string());
  EXPECT_NE(fresh.find("Init: OEM Open job\n"), std::string::npos) << fresh;
  EXPECT_LT(fresh.size(), 200u);
}

}  // namespace
