// SPDX-License-Identifier: Apache-2.0
// The option-conflict dialog as `tarken sheet do` and `tarken-properties --screenshot` answer it with
// their conflict step: what it showed, what each answer stored, and the runs that it stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"

namespace {

using test_support::ProgramResult;

// These tests start from a stored record that breaks a rule, run the steps of a properties sheet
// against it, and then read the record back to see whether it was repaired, kept or left
// untouched. The conflict step comes before the step that opens the dialog, because it supplies
// the answer in advance. Commands in a test share one store, so each run sees what the previous
// one left. The text here is the dialog for the fixture's record: the pair in conflict, then each
// option that OK would change, with its present and its new value.
const std::string kShown =
    "option conflict: Staple Position \"One Corner, Portrait\" and Collate \"off\"\n"
    "  Collate\toff\ton\n";

class SheetConflictCommandTest : public test_support::TarkenStoreTest {
 protected:
  // The default printer (model 10) with a record that breaks the staple rule.
  void SetUp() override { ASSERT_EQ(Tarken({"options", "set", "--raw", "StaplePosition=1"}).exit_code, 0); }
  // The check exits with 1 for a record that breaks a rule and with 0 for one that keeps them all.
  bool Broken() { return Tarken({"options", "check"}).exit_code == 1; }
  std::string Shown() { return Tarken({"options", "show"}).out; }
};

TEST_F(SheetConflictCommandTest, EachAnswerOfTheDialog) {
  struct Case {
    std::vector<std::string> steps;
    std::string out;
    std::string err;
    bool broken_after;
  };
  // The cases share one record, so their order matters: Cancel and Ignore leave it broken for the
  // next case, while OK repairs it, and no dialog would open after that. Cancel is a valid answer,
  // so the run still exits with 0 and reports on standard error that nothing was stored.
  const Case cases[] = {
      {{"conflict", "cancel", "ok"},
       kShown + "answered Cancel\n",
       "tarken: ok: answered Cancel in the option-conflict dialog: nothing of the ok was stored\n",
       true},
      {{"conflict", "ignore", "apply"}, kShown + "answered Ignore\n", "", true},
      {{"conflict", "ok", "ok"}, kShown + "answered OK\n", "", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"sheet", "do"};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    const ProgramResult run = Tarken(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Broken(), c.broken_after) << c.steps[1];
  }
  // The last case answered OK, which turned Collate on as the dialog had announced.
  EXPECT_NE(Shown().find("Collate=1 (True)"), std::string::npos);
}

TEST_F(SheetConflictCommandTest, AnUnansweredDialogOrAnAnswerItDoesNotOfferStopsTheRun) {
  const std::string before = Shown();
  struct Case {
    std::vector<std::string> steps;
    std::string err;
  };
  const std::string opened =
      "the option-conflict dialog opened (Staple Position \"One Corner, Portrait\" and Collate \"off\" cannot be "
      "chosen together)";
  // The answers on offer depend on the step that opened the dialog: ok allows OK and Cancel, apply
  // allows OK and Ignore. In the third case the run stops at apply, so the ok after it never gets
  // its turn. The last two cases are malformed steps and are refused without any dialog.
  const Case cases[] = {
      {{"click", "Tray", "1022", "ok"},
       "tarken: ok: " + opened +
           " and no conflict step before it answers it (conflict ok, cancel or ignore); "
           "nothing of it was stored\n"},
      {{"conflict", "ignore", "click", "Tray", "1022", "ok"},
       "tarken: ok: " + opened + " and offers OK and Cancel, not Ignore; nothing of it was stored\n"},
      {{"conflict", "cancel", "click", "Tray", "1022", "apply", "ok"},
       "tarken: apply: " + opened + " and offers OK and Ignore, not Cancel; nothing of it was stored\n"},
      {{"conflict", "maybe", "ok"}, "tarken: the step conflict takes ok, cancel or ignore, not 'maybe'\n"},
      {{"conflict"}, "tarken: the step conflict takes ok|cancel|ignore: nothing follows it\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"sheet", "do"};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    const ProgramResult run = Tarken(arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, c.err);
    // Checked after each case, so that a stored click could not go unnoticed or affect the next
    // case.
    EXPECT_EQ(Shown(), before) << "nothing stored";
  }
}

TEST_F(SheetConflictCommandTest, TheWindowShowsTheDialogAndTakesTheAnswer) {
  const std::string pictures = (root_ / "pictures").string();
  const ProgramResult run =
      test_support::RunProgram(std::string(TARKEN_BINARY_DIR) + "/tarken-properties",
                               {"--store", store_, "--screenshot", pictures, "conflict", "ok", "ok"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // file_size throws if the picture was not written, which also fails the test; the lower bound
  // rules out an empty file.
  EXPECT_GT(std::filesystem::file_size(pictures + "/conflict-1.png"), 1000u) << "the dialog's picture";
  EXPECT_FALSE(Broken()) << "its OK resolved the conflict";

  // The OK above turned Collate on but left the staple position, so switching Collate off again is
  // enough to bring the conflict back.
  ASSERT_EQ(Tarken({"options", "set", "--raw", "Collate=0"}).exit_code, 0);
  const ProgramResult unanswered = test_support::RunProgram(std::string(TARKEN_BINARY_DIR) + "/tarken-properties",
                                                            {"--store", store_, "--screenshot", pictures, "ok"});
  EXPECT_EQ(unanswered.exit_code, 2) << "no conflict step answers the dialog";
  EXPECT_NE(unanswered.err.find("ok: the option-conflict dialog opened"), std::string::npos) << unanswered.err;
  EXPECT_TRUE(Broken());
}

// One OK of the dialog resolves every rule that the record breaks, for the command line and the
// window alike: the record it stores keeps every rule. Model 2's rules are couplings, which no
// dialog asks about and no record breaks.
TEST_F(SheetConflictCommandTest, OneOkResolvesEveryBrokenRule) {
  struct Case {
    int model;
    std::vector<std::string> broken;
    std::string shown;  // what sheet do prints of the dialog
  };
  // In the first case three settings break more than one rule: the dialog's heading names one
  // pair, but its list changes both Collate and Face Up. For model 2 the conflict step finds no
  // dialog to answer, and the run must still succeed and print nothing.
  const Case cases[] = {
      {10,
       {"StaplePosition=3", "OutputFaceUp=1", "Collate=0"},
       "option conflict: Staple Position \"Dual, Portrait\" and Collate \"off\"\n"
       "  Collate\toff\ton\n  Face Up\ton\toff\nanswered OK\n"},
      {3,
       {"Sorter=1", "Collate=0"},
       "option conflict: Use Sorter \"on\" and Collate \"off\"\n  Collate\toff\ton\nanswered OK\n"},
      {4,
       {"Sorter=1", "Collate=0"},
       "option conflict: Use Sorter \"on\" and Collate \"off\"\n  Collate\toff\ton\nanswered OK\n"},
      {2, {"Staple=1", "Collate=0"}, ""},
      {2, {"ProductionMode=1", "Collate=0"}, ""},
  };
  int number = 0;
  for (const Case& c : cases) {
    for (const bool window : {false, true}) {
      // Every run gets a printer of its own, P1 to P10 for five cases in two programs, so the
      // window never starts from a record that the command line has already repaired.
      const std::string printer = "P" + std::to_string(++number);
      ASSERT_EQ(Tarken({"printers", "add", printer, "--model", std::to_string(c.model)}).exit_code, 0);
      std::vector<std::string> set = {"-d", printer, "options", "set", "--raw"};
      set.insert(set.end(), c.broken.begin(), c.broken.end());
      ASSERT_EQ(Tarken(set).exit_code, 0);
      const std::string what = "model " + std::to_string(c.model) + (window ? ", the window" : ", sheet do");
      const ProgramResult run = window
                                    ? test_support::RunProgram(std::string(TARKEN_BINARY_DIR) + "/tarken-properties",
                                                               {"--store", store_, "-d", printer, "--screenshot",
                                                                (root_ / "pictures").string(), "conflict", "ok", "ok"})
                                    : Tarken({"-d", printer, "sheet", "do", "conflict", "ok", "ok"});
      EXPECT_EQ(run.exit_code, 0) << what << ": " << run.err;
      // Only sheet do is held to the dialog's text; the window is judged by its exit code and the
      // stored record.
      if (!window) {
        EXPECT_EQ(run.out, c.shown) << what;
      }
      // This reads the record back from the store, so it proves that the repaired options were
      // saved and not merely shown.
      const ProgramResult check = Tarken({"-d", printer, "options", "check"});
      EXPECT_EQ(check.exit_code, 0) << what << ": " << check.out;
    }
  }
}

}  // namespace
