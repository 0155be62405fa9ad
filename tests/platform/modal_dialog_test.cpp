// SPDX-License-Identifier: Apache-2.0
#include "platform/modal_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/embedded_file.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"

namespace {

// Starts hidden: running the dialog shows it.
constexpr char kModal[] =
    "caption \"Modal\"\n"
    "size 120 60\n"
    "style popup caption\n"
    "static 100 \"template text\" 5 5 100 8\n"
    "push 1 \"OK\" 5 40 40 14 default tabstop\n"
    "push 2 \"Cancel\" 50 40 40 14 tabstop\n"
    "push 10 \"More\" 5 20 40 14 tabstop\n";
// Lacks the size line that the parser demands, so the resource is found but no dialog can be made
// from it.
constexpr char kFaulty[] = "caption \"No size\"\n";

// The same template is stored under a name and under a number to test both lookups. Each size
// leaves out the terminating zero of the array.
const platform::EmbeddedFile kFiles[] = {
    {"MODAL.dlg", reinterpret_cast<const unsigned char*>(kModal), sizeof kModal - 1},
    {"77.dlg", reinterpret_cast<const unsigned char*>(kModal), sizeof kModal - 1},
    {"FAULTY.dlg", reinterpret_cast<const unsigned char*>(kFaulty), sizeof kFaulty - 1},
};

// What the test procedure does, set by each test.
struct Script {
  bool end_in_init = false;
  bool destroy_in_init = false;
  bool end_on_cancel = true;
  // The three results differ, so the value a run returns tells which branch of the procedure ended
  // the dialog.
  int init_result = 40;
  int ok_result = 41;
  int cancel_result = 42;
};

// A dialog procedure is a plain function without access to the fixture, so it shares its state
// with the tests through these globals. SetUp resets them.
HMODULE test_module = 0;
Script script;
std::vector<WPARAM> commands;
std::vector<LPARAM> inits;

// Ends the dialog as the script says and records the initial values and command ids it receives.
// The new text of control 100 lets a driver see that initialisation came before its run.
BOOL ScriptedProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      inits.push_back(lparam);
      SetDlgItemText(dialog, 100, "initialised");
      // Both flags may be set. The end then comes first, and its result must survive the
      // destruction that follows.
      if (script.end_in_init) EndDialog(dialog, script.init_result);
      if (script.destroy_in_init) DestroyWindow(dialog);
      return TRUE;
    case WM_COMMAND:
      commands.push_back(wparam);
      if (wparam == IDOK) EndDialog(dialog, script.ok_result);
      if (wparam == IDCANCEL && script.end_on_cancel) EndDialog(dialog, script.cancel_result);
      // Opens a second modal dialog over this one and ends with what it gave.
      if (wparam == 10)
        EndDialog(dialog, 100 + DialogBoxParam(test_module, MAKEINTRESOURCE(77), dialog, ScriptedProcedure, 2));
      return TRUE;
    default:
      return FALSE;
  }
}

// Stands in for the user while a modal dialog runs. It notes the dialog's state on entry, because
// the window is gone by the time the test can look.
class RecordingDriver final : public platform::ModalDialogDriver {
 public:
  void Run(HWND dialog) override {
    runs.push_back(dialog);
    owners.push_back(GetParent(dialog));
    visible.push_back(IsWindowVisible(dialog) == TRUE);
    char text[32];
    GetDlgItemText(dialog, 100, text, sizeof text);
    texts.emplace_back(text);
    // Comes last, since the action may end the dialog or throw, and the records above must be
    // complete by then. Without an action the driver returns and leaves the dialog running.
    if (act) act(dialog);
  }
  std::function<void(HWND)> act;
  std::vector<HWND> runs;
  std::vector<HWND> owners;
  std::vector<bool> visible;
  std::vector<std::string> texts;
};

class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_module = platform::testing::CreateTableModule({});
    platform::AttachModuleResources(test_module, kFiles, 3);
    script = Script{};
    commands.clear();
    inits.clear();
  }
  void TearDown() override {
    // The driver is a member of the fixture, so it is taken out before the fixture is destroyed.
    platform::SetModalDialogDriver(nullptr);
    FreeLibrary(test_module);
  }
  // Runs a dialog without an owner until it ends and returns its result, or -1 when it could not
  // be run.
  int Run(const char* name = "MODAL", LPARAM init = 7) {
    return DialogBoxParam(test_module, name, 0, ScriptedProcedure, init);
  }
  void Drive(std::function<void(HWND)> act) {
    driver_.act = std::move(act);
    platform::SetModalDialogDriver(&driver_);
  }
  // Static, so that lambdas without a capture can call it.
  static void Click(HWND dialog, int id) { EXPECT_TRUE(platform::input::Click(GetDlgItem(dialog, id))); }

  RecordingDriver driver_;
};

TEST_F(ModalDialogTest, TheDriverActsOnTheShownDialogUntilItsProcedureEndsIt) {
  // These checks run inside the modal run, between the end of the dialog and its destruction, a
  // state that cannot be seen after Run returns.
  Drive([](HWND dialog) {
    EXPECT_TRUE(platform::IsModalDialogRunning(dialog));
    Click(dialog, IDOK);
    EXPECT_FALSE(platform::IsModalDialogRunning(dialog));
    EXPECT_TRUE(IsWindow(dialog)) << "an ended dialog goes when the run ends";
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_FALSE(platform::input::Click(GetDlgItem(dialog, IDCANCEL))) << "input no longer reaches it";
    EXPECT_FALSE(EndDialog(dialog, 5)) << "it is ended once";
  });
  EXPECT_EQ(Run(), 41);
  ASSERT_EQ(driver_.runs.size(), 1u);
  EXPECT_TRUE(driver_.visible[0]);
  EXPECT_EQ(driver_.texts[0], "initialised");
  EXPECT_EQ(inits, std::vector<LPARAM>{7});
  EXPECT_EQ(commands, std::vector<WPARAM>{IDOK}) << "no close follows an ended dialog";
  EXPECT_FALSE(IsWindow(driver_.runs[0]));
}

TEST_F(ModalDialogTest, ADialogTheDriverLeavesRunningIsClosedAsItsCloseBoxWould) {
  struct Case {
    const char* what;
    bool install_driver;
    bool end_on_cancel;
    int result;
  };
  // A dialog still running after the driver is sent IDCANCEL once. If the procedure ends it, its
  // own 42 is the result; if it ignores the command, the run still finishes and gives IDCANCEL.
  const Case cases[] = {
      {"no driver", false, true, 42},
      {"a driver that does nothing", true, true, 42},
      {"a procedure that ignores the close", true, false, IDCANCEL},
      {"no driver and a procedure that ignores the close", false, false, IDCANCEL},
  };
  for (const Case& c : cases) {
    commands.clear();
    script.end_on_cancel = c.end_on_cancel;
    platform::SetModalDialogDriver(c.install_driver ? &driver_ : nullptr);
    driver_.runs.clear();
    EXPECT_EQ(Run(), c.result) << c.what;
    EXPECT_EQ(commands, std::vector<WPARAM>{IDCANCEL}) << c.what;
    EXPECT_EQ(driver_.runs.size(), c.install_driver ? 1u : 0u) << c.what;
  }
}

TEST_F(ModalDialogTest, TemplatesAreFoundByNameOrNumberAndFailuresGiveMinusOne) {
  Drive([](HWND dialog) { Click(dialog, IDOK); });
  EXPECT_EQ(Run("MODAL"), 41);
  EXPECT_EQ(Run(MAKEINTRESOURCE(77)), 41);
  EXPECT_EQ(Run("MISSING"), -1);
  EXPECT_EQ(Run(MAKEINTRESOURCE(78)), -1);
  EXPECT_EQ(Run("FAULTY"), -1);
  EXPECT_EQ(DialogBoxParam(0, "MODAL", 0, ScriptedProcedure, 0), -1);
  // Only the two successful lookups reached the driver; the failed ones returned before any dialog
  // ran.
  EXPECT_EQ(driver_.runs.size(), 2u);
}

TEST_F(ModalDialogTest, ADialogEndedOrDestroyedWhileItInitialisesNeverRuns) {
  struct Case {
    const char* what;
    bool end;
    bool destroy;
    int result;
  };
  // An end during initialisation gives the script's 40, even when the window is destroyed right
  // after it. Destruction alone leaves no result and gives -1.
  const Case cases[] = {
      {"ended", true, false, 40},
      {"ended, then destroyed", true, true, 40},
      {"destroyed without an end", false, true, -1},
  };
  platform::SetModalDialogDriver(&driver_);
  // Counts the windows without a parent, so a dialog left behind by one of the cases would raise
  // the number.
  const std::size_t windows_before = platform::ChildWindows(0).size();
  for (const Case& c : cases) {
    script.end_in_init = c.end;
    script.destroy_in_init = c.destroy;
    commands.clear();
    EXPECT_EQ(Run(), c.result) << c.what;
    EXPECT_TRUE(driver_.runs.empty()) << c.what;
    EXPECT_TRUE(commands.empty()) << c.what;
    EXPECT_EQ(platform::ChildWindows(0).size(), windows_before) << c.what << ": nothing is left behind";
  }
}

TEST_F(ModalDialogTest, AModalDialogOpenedFromARunningOneRunsInTurn) {
  Drive([this](HWND dialog) {
    // The outer dialog's More opens the inner one, which the driver meets first and ends with OK.
    Click(dialog, driver_.runs.size() == 1 ? 10 : IDOK);
  });
  // The driver's first run clicks More, whose handler opens the inner dialog. The second run
  // clicks OK there, giving 41, and the outer dialog ends with 100 + 41 = 141.
  EXPECT_EQ(Run(), 141);
  ASSERT_EQ(driver_.runs.size(), 2u);
  EXPECT_EQ(driver_.owners, (std::vector<HWND>{0, driver_.runs[0]})) << "the inner dialog is owned by the outer";
  // The outer dialog received the default 7 from Run, the inner one the 2 passed by the procedure.
  EXPECT_EQ(inits, (std::vector<LPARAM>{7, 2}));
  EXPECT_FALSE(IsWindow(driver_.runs[0]));
  EXPECT_FALSE(IsWindow(driver_.runs[1]));
}

TEST_F(ModalDialogTest, ADriverThatThrowsLeavesNoDialogRunning) {
  Drive([](HWND) { throw std::runtime_error("driver failed"); });
  EXPECT_THROW(Run(), std::runtime_error);
  // The driver records the dialog before it throws, which leaves a handle to check after the
  // exception has passed through Run.
  ASSERT_EQ(driver_.runs.size(), 1u);
  EXPECT_FALSE(IsWindow(driver_.runs[0]));
  EXPECT_FALSE(platform::IsModalDialogRunning(driver_.runs[0]));
}

TEST_F(ModalDialogTest, EndDialogEndsOnlyRunningModalDialogs) {
  // The same template and procedure without a modal run: the window exists, but EndDialog refuses
  // it.
  const HWND modeless = CreateDialogParam(test_module, "MODAL", 0, ScriptedProcedure, 0);
  ASSERT_NE(modeless, 0);
  EXPECT_FALSE(EndDialog(modeless, 1));
  EXPECT_FALSE(EndDialog(0, 1));
  EXPECT_FALSE(platform::IsModalDialogRunning(modeless));
  // Nothing else destroys this dialog, as no modal run or scope owns it.
  DestroyWindow(modeless);
}

}  // namespace
