// SPDX-License-Identifier: Apache-2.0
// `tarken printers` as a user runs it: printers added for a copier model, listed and removed, the
// default printer that needs no set-up, and the printer that --printer or $PRINTER names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"
#include "tests/support/test_data.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

// These tests drive the program through the fixture's Tarken call and judge it by exit code,
// standard output and standard error. Calls within a test build on each other: what one stores, a
// later one lists, uses or removes, so their order matters. A printer is mostly recognised through
// an option given a value that differs from the default, which then shows in the ticket. Refused
// requests exit with 2, and a listing afterwards shows that they stored nothing. The last test
// also reads the dynamic linker's trace to learn which libraries a run loaded.
class PrintersCommandTest : public test_support::TarkenStoreTest {
 protected:
};

TEST_F(PrintersCommandTest, PrintersAreAddedForAModelListedAndRemoved) {
  // Nothing has been added or used yet, so the listing is empty; the default printer does not
  // appear merely by existing.
  EXPECT_EQ(Tarken({"printers", "list"}).out, "");
  EXPECT_EQ(Tarken({"printers", "add", "Lobby", "--model", "3"}).exit_code, 0);
  EXPECT_EQ(Tarken({"printers", "add", "Annex"}).exit_code, 0) << "model 10 by default";
  // The name holds a non-ASCII letter, a space and an apostrophe, and the model is given in the
  // --model=N form; the listings below must return the name unaltered.
  EXPECT_EQ(Tarken({"printers", "add", "Zoë's room", "--model=11"}).exit_code, 0);

  const ProgramResult listed = Tarken({"printers", "list"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  // The order is by name, not by time of adding: Lobby was added first but comes after Annex.
  EXPECT_EQ(listed.out, "Annex\tmodel 10\tlocal\nLobby\tmodel 3\tlocal\nZoë's room\tmodel 11\tlocal\n");
  EXPECT_EQ(Tarken({"printers", "list", "--json"}).out,
            "[{\"name\": \"Annex\", \"model\": 10, \"kind\": \"local\", \"default\": false}, {\"name\": \"Lobby\", "
            "\"model\": 3, \"kind\": \"local\", \"default\": false}, "
            "{\"name\": \"Zoë's room\", \"model\": 11, \"kind\": \"local\", \"default\": false}]\n");

  // A non-default option is stored under Lobby before it is removed, so that the re-added Lobby
  // further down would reveal any options left behind.
  ASSERT_EQ(Tarken({"--printer", "Lobby", "options", "set", "Bypass=SingleStepTransfer"}).exit_code, 0);
  EXPECT_EQ(Tarken({"printers", "remove", "Lobby"}).exit_code, 0);
  EXPECT_EQ(Tarken({"printers", "list", "--json"}).out,
            "[{\"name\": \"Annex\", \"model\": 10, \"kind\": \"local\", \"default\": false}, {\"name\": \"Zoë's "
            "room\", \"model\": 11, \"kind\": \"local\", \"default\": false}]\n");
  ASSERT_EQ(Tarken({"printers", "add", "Lobby", "--model", "3"}).exit_code, 0);
  // The new Lobby shows the default 0, not the SingleStepTransfer set before the removal.
  EXPECT_NE(Tarken({"--printer", "Lobby", "options", "show"}).out.find("Bypass=0 (NormalPaper)\n"), std::string::npos)
      << "removed with its options";
}

TEST_F(PrintersCommandTest, TheDefaultPrinterNeedsNoSetUpAndAnyOtherMustBeInstalled) {
  EXPECT_EQ(Tarken({"ticket"}).out, test_support::ReadTestData("model10_defaults.ticket"));
  // The ticket just made is what puts this line in the listing: the same command on an unused
  // store prints nothing, as the first test shows.
  EXPECT_EQ(Tarken({"printers", "list"}).out, "Tarken Colour Copier 10\tmodel 10\tlocal\tdefault\n");

  // The first element spells out its type because the loop's element type is deduced from it; the
  // bare braced lists after it are then converted to that type. The commands cover reading,
  // changing and removing, and all must fail in the same way.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"--printer", "Nowhere", "ticket"},
                                                  {"--printer", "Nowhere", "options", "reset"},
                                                  {"--printer", "Nowhere", "about"},
                                                  {"printers", "remove", "Nowhere"}}) {
    const ProgramResult refused = Tarken(command);
    EXPECT_EQ(refused.exit_code, 2) << command[1];
    EXPECT_NE(refused.err.find("no printer named 'Nowhere'"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  // The refusal also tells the user which command lists the printers that exist.
  EXPECT_NE(Tarken({"--printer", "Nowhere", "ticket"}).err.find("tarken printers list"), std::string::npos);
  EXPECT_EQ(Tarken({"printers", "list"}).out, "Tarken Colour Copier 10\tmodel 10\tlocal\tdefault\n")
      << "nothing installed";
}

TEST_F(PrintersCommandTest, PrinterNamesTheDefaultPrinterUnlessPrinterIsGiven) {
  ASSERT_EQ(Tarken({"printers", "add", "Lobby"}).exit_code, 0);
  // Only Lobby gets Bypass 17, which its ticket prints as Postcard, while the default printer
  // keeps 0. That difference tells the checks below which printer was used.
  ASSERT_EQ(Tarken({"--printer", "Lobby", "options", "set", "Bypass=17"}).exit_code, 0);
  const std::map<std::string, std::string> lobby = {{"PRINTER", "Lobby"}};
  EXPECT_NE(Tarken({"ticket"}, {}, lobby).out.find("Bypass Postcard"), std::string::npos);
  // The name on the command line is that of the built-in printer, so Bypass 0 can only come from
  // --printer overriding the variable. The line end is part of the search, so a longer value
  // starting with 0 would not match.
  EXPECT_NE(Tarken({"--printer", "Tarken Colour Copier 10", "ticket"}, {}, lobby).out.find("Bypass 0\r\n"),
            std::string::npos)
      << "--printer wins";
  // An unknown name in the variable is an error, just as with --printer; there is no quiet fall
  // back to the default printer.
  EXPECT_EQ(Tarken({"ticket"}, {}, {{"PRINTER", "Nowhere"}}).exit_code, 2);
  EXPECT_NE(Tarken({"ticket"}, {}, {{"PRINTER", ""}}).out.find("Bypass 0\r\n"), std::string::npos)
      << "an empty $PRINTER names nothing";
}

// The page headings of `sheet show` and the lines of the records it left out.
std::vector<std::string> SheetOutline(const std::string& shown) {
  std::vector<std::string> outline;
  std::size_t start = 0;
  while (start < shown.size()) {
    const std::size_t end = shown.find('\n', start);
    // For a last line without a newline, end is npos and the length is far too large; substr cuts
    // it at the end of the text.
    const std::string line = shown.substr(start, end - start);
    // With a start position of 0, rfind can match only at the beginning of the line, which makes
    // it a prefix test.
    if (line.rfind("page ", 0) == 0 || line.rfind("left out: ", 0) == 0) outline.push_back(line);
    // npos + 1 would wrap to 0 and restart the scan for ever, so the last line sets start to the
    // size instead. For "page a\nx", start goes from 0 to 7 and then to 8, which ends the loop.
    start = end == std::string::npos ? shown.size() : end + 1;
  }
  return outline;
}

TEST_F(PrintersCommandTest, ThePrintersSheetShowsItsModelsPages) {
  ASSERT_EQ(Tarken({"printers", "add", "Lobby", "--model", "3"}).exit_code, 0);
  ASSERT_EQ(Tarken({"printers", "add", "Studio", "--model", "7"}).exit_code, 0);
  const ProgramResult lobby = Tarken({"--printer", "Lobby", "sheet", "show"});
  EXPECT_EQ(lobby.exit_code, 0) << lobby.err;
  // The whole outline is compared, so an extra page, a changed order or a "left out" line would
  // fail too.
  EXPECT_EQ(SheetOutline(lobby.out),
            (std::vector<std::string>{"page \"Spool Options\": template 123, procedure SPOOLDLGPROC",
                                      "page \"Color\": template 104, procedure COLORDLGPROC",
                                      "page \"Extras\": template 108, procedure EXTRADLGPROC",
                                      "page \"Tray Options\": template 111, procedure TRAYDLGPROC",
                                      "page \"Info\": template 114, procedure USERINFODLGPROC"}));
  EXPECT_NE(lobby.out.find("  1032 radio \"Special Heavy Paper\" checked=0\n"), std::string::npos);

  const ProgramResult studio = Tarken({"--printer", "Studio", "sheet", "show"});
  EXPECT_EQ(studio.exit_code, 0) << studio.err;
  // Model 7 keeps one page; each other record is reported with its own reason, and the command
  // still exits with 0.
  EXPECT_EQ(SheetOutline(studio.out),
            (std::vector<std::string>{
                "page \"Spool Options\": template 123, procedure SPOOLDLGPROC",
                "left out: record 2, template 113: the plug-in holds no template 113 and it gives no dialog procedure",
                "left out: record 3, template none: it chooses no template",
                "left out: record 4, template 105: the plug-in holds no template 105"}));
  const ProgramResult json = Tarken({"--printer", "Studio", "sheet", "show", "--json"});
  EXPECT_NE(json.out.find("\"left_out\": [{\"record\": 2, \"template\": 113, \"reason\": "), std::string::npos)
      << json.out;
  // A record that chooses no template has null in JSON, where the text form says "none".
  EXPECT_NE(json.out.find("{\"record\": 3, \"template\": null, \"reason\": \"it chooses no template\"}"),
            std::string::npos);
  EXPECT_EQ(Tarken({"--printer", "Studio", "sheet", "do", "select", "Tray", "1033", "#1"}).exit_code, 2)
      << "a page left out cannot be used";
  // Pages missing from the sheet do not affect the ticket, which still holds the model's full
  // defaults.
  EXPECT_EQ(Tarken({"--printer", "Studio", "ticket"}).out, test_support::ReadTestData("model7_defaults.ticket"));
}

TEST_F(PrintersCommandTest, BadRequestsAreRefusedAndChangeNothing) {
  ASSERT_EQ(Tarken({"printers", "add", "Lobby", "--model", "3"}).exit_code, 0);
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  // Model 12 lies just past 11, which the first test adds successfully. "3x" must be refused
  // whole, not read as 3, and an empty model value gets a different message from a missing one.
  // The 300-byte name exceeds the limit of 255.
  const Case cases[] = {
      {{"printers", "add", "Lobby"}, "already installed"},
      {{"printers", "add", "New", "--model", "0"}, "no copier model 0"},
      {{"printers", "add", "New", "--model", "12"}, "no copier model 12"},
      {{"printers", "add", "New", "--model", "3x"}, "'3x'"},
      {{"printers", "add", "New", "--model", ""}, "''"},
      {{"printers", "add", "New", "--model"}, "--model needs a value"},
      {{"printers", "add"}, "needs a NAME"},
      {{"printers", "add", "New", "Other"}, "'Other'"},
      {{"printers", "add", std::string(300, 'n')}, "limit of 255 bytes"},
      {{"printers", "list", "--xml"}, "--json"},
      {{"printers", "remove"}, "one NAME"},
      {{"printers", "rename", "Lobby"}, "'rename'"},
  };
  for (const Case& c : cases) {
    const ProgramResult refused = Tarken(c.words);
    EXPECT_EQ(refused.exit_code, 2) << c.message;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
  }
  // One listing after the loop covers all the cases: no refused add left a printer, and Lobby kept
  // its model.
  EXPECT_EQ(Tarken({"printers", "list"}).out, "Lobby\tmodel 3\tlocal\n");
  const ProgramResult help = Tarken({"printers", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("add NAME [--model N]"), std::string::npos);
  EXPECT_NE(RunProgram(TarkenPath(), {"--help"}).out.find("  printers "), std::string::npos);
}

TEST_F(PrintersCommandTest, ALocalPrinterMadeTheDefaultIsUsedWithoutANameUntilItIsRemoved) {
  ASSERT_EQ(Tarken({"printers", "add", "Lobby", "--model", "3"}).exit_code, 0);
  // Gamma 1 marks Lobby's tickets, since the built-in printer's tickets say Gamma 4.
  ASSERT_EQ(Tarken({"-d", "Lobby", "options", "set", "Gamma=1.0"}).exit_code, 0);
  ASSERT_EQ(Tarken({"printers", "default", "Lobby"}).exit_code, 0);
  EXPECT_EQ(Tarken({"printers", "list"}).out, "Lobby\tmodel 3\tlocal\tdefault\n");
  EXPECT_NE(Tarken({"ticket"}).out.find("%%TARKEN: Gamma 1\r\n"), std::string::npos) << "Lobby's ticket";
  EXPECT_NE(Tarken({"ticket"}, {}, {{"PRINTER", "Tarken Colour Copier 10"}}).out.find("%%TARKEN: Gamma 4\r\n"),
            std::string::npos)
      << "a named printer still comes first";

  const ProgramResult unknown = Tarken({"printers", "default", "Nowhere"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("no printer named 'Nowhere'"), std::string::npos) << unknown.err;

  // Removing the printer that is the default must also end its role as default, or the next ticket
  // would look for a printer that is gone.
  ASSERT_EQ(Tarken({"printers", "remove", "Lobby"}).exit_code, 0);
  EXPECT_NE(Tarken({"ticket"}).out.find("%%TARKEN: Gamma 4\r\n"), std::string::npos) << "the built-in default again";
}

}  // namespace

// Where no print server can answer, a command that names no printer uses the local default printer
// without loading the print service library (and libcups with it), which would cost more than the
// rest of a ticket; where one may answer, the default destination is asked for. The command runs
// without the test environment's $CUPS_SERVER, as on a machine where none is configured.
TEST_F(PrintersCommandTest, NoPrintServiceIsLoadedWhereNoServerCanAnswer) {
  // An empty folder given as CUPS_SERVERROOT, together with HOME in the test's folder, keeps
  // libcups from finding a client.conf that names a server.
  const std::string server_root = root_ / "no-client-configuration";
  std::filesystem::create_directory(server_root);
  // LD_DEBUG=files makes the dynamic linker write each library it loads to standard error, where
  // the checks below look for the print service library's name.
  const std::map<std::string, std::string> nowhere = {
      {"LD_DEBUG", "files"}, {"HOME", root_.string()}, {"CUPS_SERVERROOT", server_root}};
  for (const char* socket : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"}) {
    if (std::filesystem::exists(socket)) GTEST_SKIP() << "a print server runs on this machine: " << socket;
  }
  // env -u drops the variable before the program starts. Since this bypasses the Tarken helper,
  // the store is passed by hand.
  const ProgramResult ticket =
      RunProgram("/usr/bin/env", {"-u", "CUPS_SERVER", TarkenPath(), "--store", store_, "ticket"}, {}, nowhere);
  ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
  if (ticket.err.find("libtarken-print-service") != std::string::npos) {
    GTEST_SKIP() << "something answers on the print server's port 631 here";
  }
  EXPECT_NE(ticket.out.find("%%TARKEN: "), std::string::npos);

  // The copy keeps LD_DEBUG set, without which the trace would not show the library.
  std::map<std::string, std::string> named = nowhere;
  // Naming a server is enough to have the library loaded, and the ticket must succeed even if
  // nothing answers at that address.
  named["CUPS_SERVER"] = "127.0.0.1:1";
  const ProgramResult asked = Tarken({"ticket"}, {}, named);
  EXPECT_NE(asked.err.find("libtarken-print-service"), std::string::npos) << "a named server is asked";
  EXPECT_EQ(asked.exit_code, 0) << asked.err;
}
