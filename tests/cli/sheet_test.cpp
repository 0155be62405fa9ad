// SPDX-License-Identifier: Apache-2.0
// `tarken sheet` as a user runs it, on a store of its own: what the steps store, what show shows,
// and that a bad step stores nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"
#include "tests/support/test_data.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

// Plays sheet steps through the command line and then looks at their effect from outside. Sheet
// puts "sheet do" before the steps and runs them as one program, while Ticket and StoredRecord
// start further commands that read the store, so a change held just inside the run cannot pass for
// a stored one. A run keeps its changes if an ok or apply follows them and no step fails. Tests
// that loop over cases often share one store, so a case may start from what the one before it
// left.
class SheetCommandTest : public test_support::TarkenStoreTest {
 protected:
  // The steps are taken by value because the two leading words are inserted into them, and the
  // callers' case tables are const. The input becomes the program's standard input, which a type
  // step reads when its text is "-".
  ProgramResult Sheet(std::vector<std::string> steps, const std::string& input = {}) {
    steps.insert(steps.begin(), {"sheet", "do"});
    return Tarken(steps, input);
  }

  // The exit code is checked with EXPECT because ASSERT returns without a value and so cannot be
  // used in a function that returns a string.
  std::string Ticket() {
    const ProgramResult ticket = Tarken({"ticket"});
    EXPECT_EQ(ticket.exit_code, 0) << ticket.err;
    return ticket.out;
  }

  // The exported record is meant for comparing before and after as a whole, which catches a change
  // in an option that no test names.
  std::string StoredRecord() {
    const ProgramResult exported = Tarken({"options", "export"});
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    return exported.out;
  }

  static bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// The File page once Process and Hold is chosen: 1004 is checked, 1003 is not, and the list 1095
// is disabled but keeps its selection. Two tests use it, one after storing and one inside a run,
// and add the "changed" flag and the closing brackets themselves.
constexpr const char* kFilePageJson =
    R"({"title": "File", "template": 117, "procedure": "SPOOLDLGPROC", "controls": [)"
    R"({"id": 1003, "kind": "radio", "caption": "Process and Print", "enabled": true, "visible": true, "checked": 0}, )"
    R"({"id": 1095, "kind": "combo", "caption": "", "enabled": false, "visible": true, )"
    R"("items": ["Save Image File", "Delete Image File", "Delete Job"], "selection": 2}, )"
    R"({"id": 1004, "kind": "radio", "caption": "Process and Hold", "enabled": true, "visible": true, "checked": 1}, )"
    R"({"id": 1005, "kind": "radio", "caption": "Preflight and Hold", "enabled": true, "visible": true, "checked": 0}, )"
    R"({"id": 1088, "kind": "push", "caption": "Defaults", "enabled": true, "visible": true}, )"
    R"({"id": -1, "kind": "groupbox", "caption": "File Handling", "enabled": true, "visible": true}]})";

TEST_F(SheetCommandTest, ProcessAndHoldWithOkIsStoredAndShown) {
  const ProgramResult run = Sheet({"click", "File", "Process and Hold", "ok"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string ticket = Ticket();
  // One click sets two options: the job is processed without printing, and its raster is kept.
  EXPECT_TRUE(Holds(ticket, "%%TARKEN: Spool RipOnly\r\n")) << ticket;
  EXPECT_TRUE(Holds(ticket, "%%TARKEN: RasterHandling SaveRaster\r\n")) << ticket;

  const ProgramResult shown = Tarken({"sheet", "show", "File", "--json"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  // A new run starts from the stored record, so the click shows as the page's state while
  // "changed" is false.
  EXPECT_EQ(shown.out, std::string(R"({"changed": false, "pages": [)") + kFilePageJson + "]}\n");
}

TEST_F(SheetCommandTest, ShowAsTextAndWithinARun) {
  // The page title is given in lower case here, so titles are matched without regard to case.
  const ProgramResult shown = Tarken({"sheet", "show", "file"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "page \"File\": template 117, procedure SPOOLDLGPROC\n"
            "  1003 radio \"Process and Print\" checked=1\n"
            "  1095 combo \"\" items=[\"Save Image File\", \"Delete Image File\", \"Delete Job\"] selection=2\n"
            "  1004 radio \"Process and Hold\" checked=0\n"
            "  1005 radio \"Preflight and Hold\" checked=0\n"
            "  1088 push \"Defaults\"\n"
            "  -1 groupbox \"File Handling\"\n"
            "changed: no\n");

  // Every page, each once, in page order.
  const ProgramResult all = Tarken({"sheet", "show", "--json"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  // The search for a title starts where the one before it was found, so a page out of order is not
  // found. Once a search fails, at stays npos and the titles after it fail too.
  std::size_t at = 0;
  for (const char* title : {"File", "Color", "Extras", "Tray", "Info"}) {
    at = all.out.find(std::string("{\"title\": \"") + title + "\"", at);
    EXPECT_NE(at, std::string::npos) << title;
  }

  // A show inside a run sees the steps before it; the run is then cancelled.
  const ProgramResult run = Sheet({"click", "File", "1004", "show", "File", "--json", "cancel"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The page is the same as after storing it. Just the flag differs, because the click has not
  // been applied.
  EXPECT_EQ(run.out, std::string(R"({"changed": true, "pages": [)") + kFilePageJson + "]}\n");
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: Spool Delete\r\n"));
}

TEST_F(SheetCommandTest, ARunEndingWithoutOkOrApplyAfterItsLastChangeIsCancelled) {
  ASSERT_EQ(Sheet({"click", "File", "Process and Hold"}).exit_code, 0);
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: Spool Delete\r\n"));

  // The apply stores Process and Hold. The second click comes after it, so it is dropped when the
  // run ends.
  ASSERT_EQ(Sheet({"click", "File", "Process and Hold", "apply", "click", "File", "Preflight and Hold"}).exit_code, 0);
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: Spool RipOnly\r\n")) << "applied before the last change";

  ASSERT_EQ(Sheet({"defaults", "File"}).exit_code, 0);
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: Spool RipOnly\r\n")) << "defaults are only shown until applied";
  // The same step as before, now with apply, puts the stored value back to Delete.
  ASSERT_EQ(Sheet({"defaults", "FILE", "apply"}).exit_code, 0);
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: Spool Delete\r\n"));
}

TEST_F(SheetCommandTest, ListEntriesAreChosenByTextOrIndex) {
  struct Case {
    std::vector<std::string> steps;
    const char* spool;
    const char* raster;
  };
  // The entries count from #0, so #1 is Delete Image File and #2 is Delete Job. The first case
  // clicks 1004, which disables the list, and then 1003, which must enable it again before an
  // entry can be selected.
  const Case cases[] = {
      {{"click", "File", "1004", "click", "File", "1003", "select", "File", "1095", "Save Image File", "ok"},
       "Save",
       "SaveRaster"},
      {{"select", "File", "1095", "#1", "ok"}, "Save", "DeleteRaster"},
      {{"select", "File", "1095", "#2", "ok"}, "Delete", "DeleteRaster"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Sheet(c.steps);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string ticket = Ticket();
    EXPECT_TRUE(Holds(ticket, std::string("%%TARKEN: Spool ") + c.spool + "\r\n")) << c.steps[3] << ticket;
    EXPECT_TRUE(Holds(ticket, std::string("%%TARKEN: RasterHandling ") + c.raster + "\r\n")) << c.steps[3];
  }
}

TEST_F(SheetCommandTest, TrayChoicesReachTheTicket) {
  struct Case {
    std::vector<std::string> steps;
    std::vector<std::string> lines;
  };
  // The lines leave out the "%%TARKEN: " prefix and the line ending, which the loop adds. In the
  // first case one staple choice also turns Collate on and OutputFaceUp off. The last case relies
  // on the two before it: they moved the staple position, Bypass and Duplex off the values that
  // the defaults step must bring back.
  const Case cases[] = {
      {{"select", "Tray", "1100", "One Corner, Portrait", "ok"},
       {"StaplePosition StapleOnePortrait", "Collate on", "OutputFaceUp off"}},
      {{"click", "Tray", "Transparency", "click", "Tray", "Rotate Pages", "select", "Tray", "1033", "Mailbox Bin 3",
        "select", "Tray", "1097", "#2", "ok"},
       {"Bypass 5", "RotatePages on", "OutputBin 3", "Duplex ShortEdgeBinding"}},
      {{"defaults", "tray", "ok"}, {"StaplePosition StapleOff", "Collate off", "Bypass 0", "Duplex off"}},
  };
  for (const Case& c : cases) {
    const ProgramResult run = Sheet(c.steps);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string ticket = Ticket();
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(Holds(ticket, "%%TARKEN: " + line + "\r\n")) << line << "\n" << ticket;
    }
  }
}

TEST_F(SheetCommandTest, FocusAndDropDownAreInputTheirControlsHear) {
  struct Case {
    std::vector<std::string> steps;
    bool changed;
  };
  // The File page marks the sheet changed on any notification from its list; a push button that
  // takes the focus notifies nobody.
  const Case cases[] = {
      {{"dropdown", "File", "1095"}, true},
      {{"focus", "File", "1095"}, true},
      {{"focus", "File", "Defaults"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> steps = c.steps;
    // The show has to be part of the same run, because the changed flag belongs to the open sheet.
    // With no ok or apply the run is then cancelled, so the cases do not affect each other.
    steps.insert(steps.end(), {"show", "File", "--json"});
    const ProgramResult run = Sheet(steps);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The flag is the first member of the output, and the opening brace in the pattern ties the
    // match to it.
    EXPECT_TRUE(Holds(run.out, c.changed ? R"({"changed": true)" : R"({"changed": false)"))
        << c.steps[0] << " " << c.steps[2];
  }
}

TEST_F(SheetCommandTest, EditsTakeTypedAndPastedTextAndShowAPasswordMasked) {
  // The "-" takes the password from standard input, so it does not appear among the arguments. The
  // other two edits get their text directly, one typed and one pasted.
  const ProgramResult run = Sheet({"type", "Info", "1026", "-", "type", "Info", "1025", "one\ntwo", "paste", "Info",
                                   "1024", "Ann\nBee", "show", "Info", "--json"},
                                  "secret");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(Holds(run.out, "secret")) << run.out;
  // Six asterisks for the six letters of "secret": the mask gives away the length but not the
  // text.
  EXPECT_TRUE(Holds(run.out, R"("id": 1026, "kind": "edit", "caption": "", "enabled": true, "visible": true, )"
                             R"("text": "******", "limit": )"))
      << run.out;
  // In a raw string \r\n is four characters, the escapes as they stand in the JSON, and not a real
  // line break. The typed "\n" has become a carriage return and a line feed.
  EXPECT_TRUE(Holds(run.out, R"("id": 1025, "kind": "edit", "caption": "", "enabled": true, "visible": true, )"
                             R"("text": "one\r\ntwo", )"))
      << "Enter starts a new line in the comment";
  EXPECT_TRUE(Holds(run.out, R"("text": "Ann", )")) << "a single-line edit takes the paste's first line";
}

TEST_F(SheetCommandTest, InfoTextsAreStoredWithinTheirLimits) {
  const ProgramResult run = Sheet({"type", "Info", "1024", "abcdefghijklmnopqrstuvwxyz0123", "type", "Info", "1026",
                                   "-", "paste", "Info", "1025", "one\r\ntwo", "ok"},
                                  "secret99");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string ticket = Ticket();
  // 30 characters were typed and the first 23 are kept, up to "w". The password is cut in the same
  // way, from the 8 characters of "secret99" to 7.
  EXPECT_TRUE(Holds(ticket, "%%TARKEN: DocOwner abcdefghijklmnopqrstuvw\r\n")) << ticket;
  EXPECT_TRUE(Holds(ticket, "%%TARKEN: Password secret9\r\n"));
  // The carriage return and the line feed each become a space, hence the two between the words.
  // Ticket lines end with the same pair, so a break left in the comment would split its line.
  EXPECT_TRUE(Holds(ticket, "%%TARKEN: DocComment one  two\r\n"));

  const ProgramResult shown = Tarken({"sheet", "show", "Info"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_FALSE(Holds(shown.out, "secret")) << shown.out;
  // Read back from the store, the password is still masked: seven asterisks for the seven
  // characters kept under its limit.
  EXPECT_TRUE(Holds(shown.out, "  1026 edit \"\" text=\"*******\" limit=7\n")) << shown.out;

  ASSERT_EQ(Sheet({"defaults", "Info", "ok"}).exit_code, 0);
  // Clearing the text leaves the line in the ticket, with the space after the name and nothing
  // behind it.
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: DocOwner \r\n"));
}

TEST_F(SheetCommandTest, ABadStepStopsTheRunAndStoresNothing) {
  const std::string before = StoredRecord();
  struct Case {
    std::vector<std::string> steps;
    std::string message;
  };
  // The cases go from unknown pages and controls, through controls of the wrong kind, to entries,
  // step names and word counts. "-1" is refused because five controls on the Info page share that
  // id, so it picks none of them. "#3" is one past the end of a list of three. In the last case
  // apply leaves the sheet open but ok closes it, so nothing may follow.
  const Case cases[] = {
      {{"click", "Nope", "1003"}, "the sheet has no page 'Nope' (its pages: File, Color, Extras, Tray, Info)"},
      {{"click", "", "1003"}, "click: the sheet has no page '' (its pages: File, Color, Extras, Tray, Info)"},
      {{"defaults", ""}, "defaults: the sheet has no page ''"},
      {{"click", "File", "Bogus"}, "click: page File has no control 'Bogus'"},
      {{"click", "File", "9999"}, "click: page File has no control '9999'"},
      {{"click", "File", "1095"},
       "click takes a push, checkbox or radio control, and control 1095 on page File "
       "is a combo control"},
      {{"type", "File", "Defaults", "x"}, "type takes an edit control, and control 'Defaults' (1088)"},
      {{"click", "Info", "-1"}, "'-1' names 5 controls on page Info"},
      {{"select", "File", "1095", "Nope"}, "select: control 1095 has no entry 'Nope'"},
      {{"select", "File", "1095", "#3"}, "control 1095 has no entry #3 (it has 3, #0 to #2)"},
      {{"jump", "File"}, "no sheet step is named 'jump'"},
      {{"select", "File", "1095"}, "the step select takes PAGE CONTROL ITEM: too few words follow it"},
      {{"apply", "ok", "show"}, "'show' follows 'ok', which closes the sheet"},
  };
  for (const Case& c : cases) {
    // Good steps before the bad one, an apply among them, are not stored either: the names are
    // checked before the first step runs.
    std::vector<std::string> steps = {"click", "File", "Process and Hold", "apply"};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    const ProgramResult run = Sheet(steps);
    EXPECT_EQ(run.exit_code, 2) << c.message;
    EXPECT_TRUE(Holds(run.err, c.message)) << run.err;
    // The record is compared after every case, so a stray store is pinned on the case that made
    // it.
    EXPECT_EQ(StoredRecord(), before) << c.message;
  }
}

// The names and control kinds in this run are valid, so the check made beforehand finds nothing to
// refuse. That the list is disabled comes out when the select is reached, by which time the apply
// has already run.
TEST_F(SheetCommandTest, AControlThatTakesNoInputStopsTheRunWhenItsStepComesAndNothingIsStored) {
  // Process and Hold disables the list. The run is all or nothing: the apply before the refused
  // step stored nothing either.
  const ProgramResult run =
      Sheet({"click", "File", "1004", "apply", "click", "File", "1005", "select", "File", "1095", "#0", "ok"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(Holds(run.err, "select: control 1095 on page File takes no input: it is disabled")) << run.err;
  EXPECT_TRUE(Holds(Ticket(), "%%TARKEN: Spool Delete\r\n"));
  // Comparing the whole ticket with the model's defaults goes further than the Spool line and
  // shows that no other option was kept either.
  EXPECT_EQ(Ticket(), test_support::ReadTestData("model10_defaults.ticket"));
}

TEST_F(SheetCommandTest, UsageAndHelp) {
  // Four incomplete or wrong forms: no subcommand, do without steps, show followed by an extra
  // word, and an unknown subcommand.
  EXPECT_EQ(Tarken({"sheet"}).exit_code, 2);
  EXPECT_EQ(Tarken({"sheet", "do"}).exit_code, 2);
  EXPECT_EQ(Tarken({"sheet", "show", "File", "apply"}).exit_code, 2);
  EXPECT_EQ(Tarken({"sheet", "fly"}).exit_code, 2);
  // Asking for help succeeds even though do has no steps here, which without --help is an error.
  const ProgramResult help = Tarken({"sheet", "do", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(Holds(help.out, "select PAGE CONTROL ITEM"));
  EXPECT_TRUE(Holds(Tarken({"--help"}).out, "sheet"));
}

}  // namespace
