// SPDX-License-Identifier: Apache-2.0
// The option-conflict dialog and the conflict check, on the plug-in's own template and strings,
// with the recording host's option array, conflict and translations.
#include "abi/option_conflicts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "abi/conflict_dialog.h"
#include "abi/option_array.h"
#include "conflicts/conflict_list.h"
#include "platform/device_context.h"
#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/global_memory.h"
#include "platform/modal_dialog.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/support/session_fixture.h"

namespace {

namespace ids = conflict_controls;
using option_array::MakeEntry;
using recording_host::Answers;

// Tests the conflict dialog and the check that opens it against texts, conflicts and option arrays
// supplied by the recording host. For its looks, the dialog is created modeless with a pointer to
// the session, and its controls are read after WM_INITDIALOG has filled them. For the check,
// ResolveOptionConflicts runs its modal dialog through AnsweringDriver, which notes what is shown
// and clicks a chosen button. Two tests call the list-building functions directly to probe their
// buffer limits. The session is shared by these routes, so tests that borrow its array handle or
// its counts put them back.
constexpr WORD kCountA = 2;  // keywords 3600 and 3601, entries 11 and 12
constexpr WORD kCountB = 3;  // keywords 3800 to 3802, entries 8 to 10
// Entries 0 to 7 belong to keywords 3400 to 3407; the 3800 group follows at 8 and the 3600 group
// at 11, which makes 13 in all.
constexpr WORD kEntries = 8 + kCountA + kCountB;

// What a modal conflict dialog showed while it ran, and the button it was answered with.
struct Shown {
  std::string list;
  std::string message;
  bool has_cancel = false;
  bool has_ignore = false;
};

// Stands in for the modal loop: Run gets the dialog already filled in, and returning from it ends
// the wait for the user.
class AnsweringDriver final : public platform::ModalDialogDriver {
 public:
  void Run(HWND dialog) override {
    ++runs;
    char list[4096];
    GetDlgItemText(dialog, ids::kList, list, sizeof list);
    char message[512];
    GetDlgItemText(dialog, ids::kCancelMessage, message, sizeof message);
    // Everything is copied before the click below, since an answer may close the dialog and take
    // its controls with it.
    shown = Shown{list, message, GetDlgItem(dialog, ids::kCancel) != 0, GetDlgItem(dialog, ids::kIgnore) != 0};
    // With answer 0 nothing is clicked and Run returns with the dialog unanswered.
    if (answer != 0) platform::input::Click(GetDlgItem(dialog, answer));
  }
  int answer = ids::kOk;
  int runs = 0;
  Shown shown;
};

class ConflictDialogTest : public test_support::SessionFixture {
 protected:
  void SetUp() override {
    // The host's answers have to be in place before the base SetUp, during which the session takes
    // its keyword counts; the two assertions after it confirm that they arrived.
    Answers().keys_read_with_mode_1[kKeywordCountAKey] = kCountA;
    Answers().keys_read_with_mode_1[kKeywordCountBKey] = kCountB;
    Answers().translations = {{3407, "Finisher"},      {3800, "Tray 1 Medium"}, {3801, "Tray 2 Medium"},
                              {3802, "Tray 3 Medium"}, {3600, "Stapler"},       {3601, "Punch"}};
    Answers().option_translations = {{{3801, 0}, "Plain"},     {{3801, 1}, "Transparency"}, {{3601, 0}, "Off"},
                                     {{3601, 2}, "Two Holes"}, {{3400, 0}, "Letter"},       {{3400, 3}, "A4"}};
    SessionFixture::SetUp();
    ASSERT_EQ(session().KeywordCountA, kCountA);
    ASSERT_EQ(session().KeywordCountB, kCountB);
    // The driver is a member of the fixture and is registered by address, so TearDown has to
    // unregister it before the fixture goes away.
    platform::SetModalDialogDriver(&driver_);
  }
  void TearDown() override {
    platform::SetModalDialogDriver(nullptr);
    // The dialogs were created with a pointer to the session, so they are destroyed before the
    // base class takes the session down.
    for (HWND dialog : dialogs_) DestroyWindow(dialog);
    SessionFixture::TearDown();
  }

  // Clears the 13 entries first, so each call replaces the earlier setup, and entries not named
  // have equal halves and stay out of the list.
  void SetEntries(const std::vector<std::pair<std::size_t, DWORD>>& entries) {
    auto* array = static_cast<DWORD*>(GlobalLock(session().OptionArray));
    ASSERT_NE(array, nullptr);
    std::memset(array, 0, kEntries * sizeof(DWORD));
    for (const auto& [index, entry] : entries) array[index] = entry;
    GlobalUnlock(session().OptionArray);
  }
  void SetConflict(WORD keyword1, WORD option1, WORD keyword2, WORD option2) {
    session().ConflictKeyword1 = keyword1;
    session().ConflictOption1 = option1;
    session().ConflictKeyword2 = keyword2;
    session().ConflictOption2 = option2;
  }

  DLGPROC Procedure() const { return plugin_.Export<DLGPROC>("OEMUICDLG"); }
  // The dialog made as a modeless one, for a look at what it shows.
  HWND Open(WORD show_ignore, WORD show_cancel) {
    // The flags must be set before the dialog is created, because WM_INITDIALOG runs inside
    // CreateDialogParam and arranges the buttons by them.
    session().ShowIgnore = show_ignore;
    session().ShowCancel = show_cancel;
    const HWND dialog =
        CreateDialogParam(plugin_.module(), kConflictTemplate, 0, Procedure(), reinterpret_cast<LPARAM>(&session()));
    EXPECT_NE(dialog, 0);
    dialogs_.push_back(dialog);
    return dialog;
  }
  static std::string Text(HWND dialog, int id) {
    char text[4096];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  static RECT Rect(HWND dialog, int id) { return platform::DescribeWindow(GetDlgItem(dialog, id))->rect; }
  static bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }

  // The module is a parameter so that a test can pass one without the dialog template and make
  // creation fail.
  WORD Resolve(WORD offer_ignore, HINSTANCE module) {
    return conflicts::ResolveOptionConflicts(session(), 0, offer_ignore, {module, Procedure()});
  }
  WORD Resolve(WORD offer_ignore) { return Resolve(offer_ignore, plugin_.module()); }
  // Gathers the arguments of the validation calls in call order. In these tests a check appears as
  // {13, 1, 1} and the request to resolve as {-1, 0, 0}.
  std::vector<std::vector<int64_t>> Validations() const {
    std::vector<std::vector<int64_t>> calls;
    for (const recording_host::Call& call : recording_host::Calls()) {
      if (call.name == "DRVValidateOptionArray") calls.push_back(call.arguments);
    }
    return calls;
  }

  AnsweringDriver driver_;
  std::vector<HWND> dialogs_;
};

TEST_F(ConflictDialogTest, EqualEntriesGiveAnEmptyList) {
  // Equal halves mean no difference whatever the value, even 0xFFFF, and at the first and last
  // place of the array too.
  SetEntries({{0, MakeEntry(3, 3)}, {9, MakeEntry(1, 1)}, {12, MakeEntry(0xFFFF, 0xFFFF)}});
  EXPECT_EQ(Text(Open(0, 1), ids::kList), "");
}

TEST_F(ConflictDialogTest, DifferingEntriesAreListedInTheHostsOrder) {
  // The first half of an entry fills the second column and the second half the third, so (2, 0)
  // for Punch reads "Two Holes", then "Off". Lines follow the array index: entry 12 comes last
  // although it is set before entry 10, which has equal halves and is not listed.
  SetEntries({{2, MakeEntry(0, 1)},   // keyword 3402, named by the plug-in
              {9, MakeEntry(0, 1)},   // keyword 3801: entries 8 on are the 3800 keywords
              {12, MakeEntry(2, 0)},  // keyword 3601: then the 3600 keywords
              {10, MakeEntry(4, 4)}});
  const HWND dialog = Open(0, 1);
  EXPECT_EQ(Text(dialog, ids::kList),
            "Orientation\tPortrait\tLandscape\r\n"
            "Tray 2 Medium\tPlain\tTransparency\r\n"
            "Punch\tTwo Holes\tOff");
  // The first column is 86 units wide and the second 66, which puts the second stop at 152.
  EXPECT_EQ(platform::DescribeWindow(GetDlgItem(dialog, ids::kList))->tab_stops, (std::vector<int>{86, 152}));
}

TEST_F(ConflictDialogTest, EveryKeywordOfTheArrayHasItsName) {
  for (std::size_t entry = 0; entry < kEntries; ++entry) {
    // One differing entry at a time gives a single line, whose text up to the first tab is the
    // keyword's name.
    SetEntries({{entry, MakeEntry(0, 3)}});
    const std::string list = Text(Open(0, 1), ids::kList);
    const std::string names[kEntries] = {
        "Paper Size", "Paper Source",  "Orientation",   "Media Type",    "Resolution", "Duplex", "Output Bin",
        "Finisher",   "Tray 1 Medium", "Tray 2 Medium", "Tray 3 Medium", "Stapler",    "Punch"};
    EXPECT_EQ(list.substr(0, list.find('\t')), names[entry]) << "entry " << entry;
  }
  SetEntries({{0, MakeEntry(0, 3)}});
  EXPECT_EQ(Text(Open(0, 1), ids::kList), "Paper Size\tLetter\tA4") << "options of 3400 come from the host";
}

TEST_F(ConflictDialogTest, TheHeaderNamesBothSettings) {
  struct Case {
    WORD keyword1, option1, keyword2, option2;
    const char* names[4];
  };
  // Keyword 100 gets the general name "Printer Feature" and no option text. In the last case the
  // host has no text for option 9 of 3406 or for anything of 3999, so those fields stay empty
  // while "Output Bin" is still found.
  const Case cases[] = {
      {3402, 2, 3801, 1, {"Orientation", "Rotated Landscape", "Tray 2 Medium", "Transparency"}},
      {100, 0, 3400, 3, {"Printer Feature", "", "Paper Size", "A4"}},
      {3406, 9, 3999, 9, {"Output Bin", "", "", ""}},  // names the host does not give stay empty
  };
  for (const Case& c : cases) {
    SetConflict(c.keyword1, c.option1, c.keyword2, c.option2);
    const HWND dialog = Open(0, 1);
    EXPECT_EQ(Text(dialog, ids::kKeyword1), c.names[0]);
    EXPECT_EQ(Text(dialog, ids::kOption1), c.names[1]);
    EXPECT_EQ(Text(dialog, ids::kKeyword2), c.names[2]);
    EXPECT_EQ(Text(dialog, ids::kOption2), c.names[3]);
  }
}

TEST_F(ConflictDialogTest, HostTextsWithoutATerminatingZeroEndWhereTheyEnd) {
  Answers().texts_unterminated = true;
  SetConflict(3402, 1, 3801, 0);
  // "Plain" is shorter than "Tray 2 Medium". If one buffer served both without being cleared or
  // ended, the result would read "Plain2 Medium".
  SetEntries({{9, MakeEntry(0, 1)}});
  const HWND dialog = Open(0, 1);
  EXPECT_EQ(Text(dialog, ids::kKeyword2), "Tray 2 Medium");
  EXPECT_EQ(Text(dialog, ids::kOption2), "Plain") << "nothing of the longer name before it";
  EXPECT_EQ(Text(dialog, ids::kList), "Tray 2 Medium\tPlain\tTransparency");
}

TEST_F(ConflictDialogTest, WideNamesAreCutInTheFirstTwoColumnsOnly) {
  // The system font's average width is 7: column 1 (86 units) cuts texts 172 pixels wide or
  // wider to (172 - 28) / 7 = 20 characters, column 2 (66 units) texts of 132 pixels to 14.
  const std::string wide(30, 'W');    // 390 pixels
  // At 7 pixels a letter this stays just under the 172-pixel limit, so its 24 characters are kept
  // although a cut would leave 20.
  const std::string narrow(24, 'a');  // 168 pixels
  struct Case {
    std::string keyword, first, second, line;
  };
  // The cut depends on pixel width, but the length kept is a character count. Twenty W are 260
  // pixels wide, so the stops are added after all 20 and the text grows to 23. Nineteen W are 247
  // pixels, also too wide, yet shorter than 20 characters, and stay whole; 13 W in the second
  // column stay whole for the same reason against 14. The third column is not cut at all.
  const Case cases[] = {
      {wide, wide, wide, std::string(20, 'W') + "...\t" + std::string(14, 'W') + "...\t" + wide},
      {narrow, "x", "y", narrow + "\tx\ty"},
      {std::string(20, 'W'), "x", "y", std::string(20, 'W') + "...\tx\ty"},  // longer than it was
      {std::string(19, 'W'), std::string(13, 'W'), "y", std::string(19, 'W') + "\t" + std::string(13, 'W') + "\ty"},
  };
  for (const Case& c : cases) {
    Answers().translations[3800] = c.keyword;
    Answers().option_translations[{3800, 0}] = c.first;
    Answers().option_translations[{3800, 1}] = c.second;
    // Entry 8 is keyword 3800, whose name and options 0 and 1 have just been set.
    SetEntries({{8, MakeEntry(0, 1)}});
    EXPECT_EQ(Text(Open(0, 1), ids::kList), c.line);
  }
}

TEST_F(ConflictDialogTest, WithoutIgnoreCancelAndOkMoveRightAndTheMessageDoubles) {
  // A second dialog that keeps both buttons gives the template's rectangles, so the test needs no
  // coordinates of its own.
  const HWND reference = Open(1, 1);  // both buttons: the template's layout
  EXPECT_EQ(Text(reference, ids::kCancelMessage).substr(0, 9), "Choose OK");
  const std::string both_message = Text(reference, ids::kCancelMessage);

  const HWND dialog = Open(0, 1);
  EXPECT_EQ(GetDlgItem(dialog, ids::kIgnore), 0);
  EXPECT_EQ(GetDlgItem(dialog, ids::kIgnoreMessage), 0);
  // The buttons shift one place along: Cancel takes the rectangle of Ignore, and OK the one Cancel
  // had.
  EXPECT_TRUE(Same(Rect(dialog, ids::kCancel), Rect(reference, ids::kIgnore)));
  EXPECT_TRUE(Same(Rect(dialog, ids::kOk), Rect(reference, ids::kCancel)));
  const RECT message = Rect(dialog, ids::kCancelMessage);
  const RECT template_message = Rect(reference, ids::kCancelMessage);
  EXPECT_EQ(message.left, template_message.left);
  EXPECT_EQ(message.top, template_message.top);
  EXPECT_EQ(message.right, template_message.right);
  // With the Ignore message gone, the remaining message keeps its top edge and width and grows
  // downwards to twice its height.
  EXPECT_EQ(message.bottom - message.top, 2 * (template_message.bottom - template_message.top));
  const std::string cancel_message = Text(dialog, ids::kCancelMessage);
  EXPECT_NE(cancel_message, both_message) << "string 817, not 816";
  EXPECT_EQ(cancel_message.find("Ignore"), std::string::npos);
  EXPECT_NE(both_message.find("Ignore"), std::string::npos);
}

TEST_F(ConflictDialogTest, WithoutCancelOkTakesItsPlaceAndTheIgnoreMessageMovesUp) {
  const HWND reference = Open(1, 1);
  const HWND dialog = Open(1, 0);
  EXPECT_EQ(GetDlgItem(dialog, ids::kCancel), 0);
  EXPECT_EQ(GetDlgItem(dialog, ids::kCancelMessage), 0);
  // Here only OK moves, into the gap left by Cancel; Ignore keeps its place.
  EXPECT_TRUE(Same(Rect(dialog, ids::kOk), Rect(reference, ids::kCancel)));
  EXPECT_TRUE(Same(Rect(dialog, ids::kIgnore), Rect(reference, ids::kIgnore)));
  const RECT message = Rect(dialog, ids::kIgnoreMessage);
  const RECT old_place = Rect(reference, ids::kCancelMessage);
  const RECT own = Rect(reference, ids::kIgnoreMessage);
  EXPECT_EQ(message.left, old_place.left);
  EXPECT_EQ(message.top, old_place.top);
  // The message takes over the top left corner of the Cancel message but keeps its own width and
  // height.
  EXPECT_EQ(message.right - message.left, own.right - own.left);
  EXPECT_EQ(message.bottom - message.top, own.bottom - own.top);
}

TEST_F(ConflictDialogTest, WithoutItsTextBufferTheDialogKeepsItsTemplate) {
  SetConflict(3402, 1, 3801, 0);
  SetEntries({{9, MakeEntry(0, 1)}});
  // Set right before the dialog opens, so that the one failing allocation is the dialog's own and
  // not one made while preparing the session.
  platform::testing::FailNextGlobalAllocs(1);
  const HWND dialog = Open(0, 1);
  // Ignore is still there although ShowIgnore is 0: without the buffer the dialog skips arranging
  // its buttons as well as filling in texts.
  EXPECT_NE(GetDlgItem(dialog, ids::kIgnore), 0);
  EXPECT_EQ(Text(dialog, ids::kKeyword1), "");
  EXPECT_EQ(Text(dialog, ids::kList), "");
}

TEST_F(ConflictDialogTest, WithoutItsOptionArrayTheListIsEmpty) {
  SetConflict(3402, 1, 3801, 0);
  const HGLOBAL array = session().OptionArray;
  session().OptionArray = 0;
  const HWND dialog = Open(0, 1);
  // The handle goes back as soon as the dialog has been filled, so later steps and TearDown find
  // the session as it was.
  session().OptionArray = array;
  // The header comes from the session's conflict fields and not from the array, so it is filled
  // even when the list is empty.
  EXPECT_EQ(Text(dialog, ids::kKeyword1), "Orientation");
  EXPECT_EQ(Text(dialog, ids::kList), "");
}

TEST_F(ConflictDialogTest, TheProcedureAnswersOnlyItsButtons) {
  const HWND dialog = Open(0, 1);
  const DLGPROC procedure = Procedure();
  // FALSE leaves a message to the default handling; the list's own commands and the unlisted id 3
  // count as not handled.
  EXPECT_EQ(procedure(dialog, WM_COMMAND, ids::kList, 0), FALSE);
  EXPECT_EQ(procedure(dialog, WM_COMMAND, 3, 0), FALSE);
  EXPECT_EQ(procedure(dialog, WM_HELP, 0, 0), FALSE);
  EXPECT_EQ(procedure(dialog, WM_INITDIALOG, 0, 0), TRUE) << "no session: nothing to show";
  // Comes last because OK ends the dialog that the calls above still use.
  EXPECT_EQ(procedure(dialog, WM_COMMAND, ids::kOk, 0), TRUE);
}

TEST_F(ConflictDialogTest, TheListStaysInsideItsBuffer) {
  // Long lines of host names, so that for some length of the last column the end of the buffer
  // falls inside a cut keyword name, where the three full stops would run past it.
  const HWND dialog = Open(0, 1);  // for its device context
  const HDC dc = GetDC(dialog);
  const WORD count_b = 200;
  // The counts must match the local array built below, 8 + 200 entries, since the list builder
  // gets its array as an argument rather than from the session.
  session().KeywordCountA = 0;
  session().KeywordCountB = count_b;
  std::vector<DWORD> entries(8 + count_b, MakeEntry(0, 1));
  // The eight fixed entries are made equal, so that only the 200 long lines are listed.
  std::fill_n(entries.begin(), 8, 0);
  const std::string keyword(30, 'W'), short_option("x");
  // A line takes 28 characters plus this length: 20 W, three full stops, two tabs, the x and the
  // line break. Each step therefore moves the end of the buffer to another place within a line.
  for (std::size_t length = 0; length < 40; ++length) {
    const std::string option(length, 'y');
    for (WORD k = 0; k < count_b; ++k) {
      Answers().translations[static_cast<WORD>(3800 + k)] = keyword;
      Answers().option_translations[{static_cast<WORD>(3800 + k), 0}] = short_option;
      Answers().option_translations[{static_cast<WORD>(3800 + k), 1}] = option;
    }
    // The 16 marks behind the permitted size must survive; a single byte written too far would
    // change them.
    std::vector<char> text(conflicts::kListTextSize + 16, '#');
    conflicts::BuildConflictList(session(), entries.data(), dc, text.data());
    // The search stops at the size limit, so a result below it proves that the terminating zero
    // lies inside the buffer.
    const std::size_t written = strnlen(text.data(), conflicts::kListTextSize);
    ASSERT_LT(written, conflicts::kListTextSize) << length;
    EXPECT_EQ(std::string(text.begin() + conflicts::kListTextSize, text.end()), std::string(16, '#')) << length;
    const std::string list(text.data());
    EXPECT_NE(list.substr(list.size() - 2), "\r\n") << "no line break after the last line";
  }
  ReleaseDC(dialog, dc);
  // The session's own array still has 13 entries, so the counts must fit it again before anything
  // else uses the session.
  session().KeywordCountA = kCountA;
  session().KeywordCountB = kCountB;
}

TEST_F(ConflictDialogTest, FittingKeepsTheFullStopsInsideTheRoom) {
  const HWND dialog = Open(0, 1);
  const HDC dc = GetDC(dialog);
  struct Case {
    std::size_t length;  // of a text of W, 13 pixels each
    std::size_t room;
    std::string fitted;
  };
  // The room includes the terminating zero: 20 W and three full stops need 24 bytes. With 23 only
  // two stops fit, with 22 one, and 20 W in 21 bytes leave space for none.
  const Case cases[] = {
      {21, 24, std::string(20, 'W') + "..."}, {21, 23, std::string(20, 'W') + ".."},
      {21, 22, std::string(20, 'W') + "."},   {20, 21, std::string(20, 'W')},
      {19, 20, std::string(19, 'W')},  // fewer than 20 characters: left as it is
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'W');
    // Pads the text with zeros up to the room, so the string's storage covers the bytes that
    // FitToColumn may write.
    text.resize(c.room, '\0');
    conflicts::FitToColumn(dc, text.data(), c.room, conflicts::kFirstTabStop);
    EXPECT_EQ(std::string(text.c_str()), c.fitted) << c.length << " in " << c.room;
  }
  ReleaseDC(dialog, dc);
}

TEST_F(ConflictDialogTest, NoArrayMeansNoConflict) {
  const HGLOBAL array = session().OptionArray;
  session().OptionArray = 0;
  EXPECT_EQ(Resolve(0), conflicts::kNoConflict);
  session().OptionArray = array;
  // Without an array the check returns before it calls the host, so there is no validation and no
  // dialog.
  EXPECT_TRUE(Validations().empty());
  EXPECT_EQ(driver_.runs, 0);
}

TEST_F(ConflictDialogTest, OnlyAReportedConflictOpensTheDialog) {
  // Only the answer 1 reports a conflict. Other nonzero answers, such as 2 and 0xFFFF, count as no
  // conflict just like 0.
  for (const WORD answer : {WORD{0}, WORD{2}, WORD{0xFFFF}}) {
    Answers().validation = answer;
    // Cleared in each round so that the expected list holds exactly one validation.
    recording_host::ClearCalls();
    EXPECT_EQ(Resolve(0), conflicts::kNoConflict) << answer;
    EXPECT_EQ(Validations(), (std::vector<std::vector<int64_t>>{{kEntries, 1, 1}})) << answer;
  }
  EXPECT_EQ(driver_.runs, 0);
}

TEST_F(ConflictDialogTest, OkAsksTheHostToResolveAndForgetsIgnore) {
  Answers().validation = 1;
  Answers().conflict = {3402, 1, 3801, 0};
  // The host hands over this array and conflict when it validates. The dialog therefore shows the
  // difference in entry 9 although the test puts nothing into the session's array itself.
  Answers().option_array = std::vector<uint32_t>(kEntries, 0);
  Answers().option_array[9] = MakeEntry(0, 1);
  // Remembered beforehand so that clearing it can be seen. It does not suppress the dialog here,
  // because this check does not offer Ignore.
  session().IgnoreRemembered = 1;
  driver_.answer = ids::kOk;

  EXPECT_EQ(Resolve(0), conflicts::kAccepted);
  EXPECT_EQ(session().IgnoreRemembered, 0);
  // The first call is the check; the second, with -1 in place of the entry count, follows OK and
  // asks the host to resolve the conflict.
  EXPECT_EQ(Validations(), (std::vector<std::vector<int64_t>>{{kEntries, 1, 1}, {-1, 0, 0}}));
  EXPECT_EQ(session().ConflictKeyword1, 3402);
  EXPECT_EQ(session().ConflictOption1, 1);
  EXPECT_EQ(session().ConflictKeyword2, 3801);
  EXPECT_EQ(session().ConflictOption2, 0);
  // The two flags are opposites set from offer_ignore: 0 shows Cancel and hides Ignore, 1 does the
  // reverse.
  EXPECT_EQ(session().ShowIgnore, 0);
  EXPECT_EQ(session().ShowCancel, 1);
  EXPECT_EQ(driver_.shown.list, "Tray 2 Medium\tPlain\tTransparency");
  EXPECT_TRUE(driver_.shown.has_cancel);
  EXPECT_FALSE(driver_.shown.has_ignore);
  // GlobalFlags carries the lock count in its low byte, so 0 means that each lock was matched by
  // an unlock.
  EXPECT_EQ(GlobalFlags(session().OptionArray), 0u) << "the array is unlocked again";
}

TEST_F(ConflictDialogTest, IgnoreIsRememberedForLaterChecksThatOfferIt) {
  Answers().validation = 1;
  driver_.answer = ids::kIgnore;
  EXPECT_EQ(Resolve(1), conflicts::kIgnored);
  EXPECT_EQ(session().IgnoreRemembered, 1);
  EXPECT_EQ(session().ShowIgnore, 1);
  EXPECT_EQ(session().ShowCancel, 0);
  EXPECT_TRUE(driver_.shown.has_ignore);
  EXPECT_FALSE(driver_.shown.has_cancel);
  EXPECT_EQ(driver_.runs, 1);

  // Values the check would not write itself: finding 7 and 9 afterwards shows that a remembered
  // Ignore returns before the flags are set.
  session().ShowIgnore = 7;
  session().ShowCancel = 9;
  // A remembered Ignore yields kCancelled, not kIgnored, so callers get kIgnored only when the
  // button is really pressed.
  EXPECT_EQ(Resolve(1), conflicts::kCancelled) << "no dialog";
  EXPECT_EQ(driver_.runs, 1);
  EXPECT_EQ(session().ShowIgnore, 7);
  EXPECT_EQ(session().ShowCancel, 9);

  driver_.answer = ids::kCancel;
  EXPECT_EQ(Resolve(0), conflicts::kCancelled) << "a check that offers Cancel still asks";
  EXPECT_EQ(driver_.runs, 2);
  // Cancel leaves the remembered Ignore alone; only the OK that follows clears it, which is why
  // the last check opens a dialog again.
  EXPECT_EQ(session().IgnoreRemembered, 1);

  driver_.answer = ids::kOk;
  EXPECT_EQ(Resolve(0), conflicts::kAccepted);
  driver_.answer = ids::kIgnore;
  EXPECT_EQ(Resolve(1), conflicts::kIgnored) << "OK forgot the Ignore";
  EXPECT_EQ(driver_.runs, 4);
}

TEST_F(ConflictDialogTest, CancelAndDialogsThatCannotBeMadeLeaveIgnoreAsItWas) {
  Answers().validation = 1;
  for (const WORD remembered : {WORD{0}, WORD{1}}) {
    session().IgnoreRemembered = remembered;
    driver_.answer = ids::kCancel;
    EXPECT_EQ(Resolve(0), conflicts::kCancelled);
    driver_.answer = 0;  // the dialog is closed as its close box closes it
    EXPECT_EQ(Resolve(0), conflicts::kCancelled);
    // A module without the template makes creation fail. The driver does not run then, and the
    // caller gets the same answer as for Cancel.
    const HMODULE no_template = platform::testing::CreateTableModule({});
    EXPECT_EQ(Resolve(0, no_template), conflicts::kCancelled);
    FreeLibrary(no_template);
    EXPECT_EQ(session().IgnoreRemembered, remembered);
  }
  // Two rounds with two dialogs each; the attempts without a template add nothing.
  EXPECT_EQ(driver_.runs, 4);
  for (const std::vector<int64_t>& call : Validations()) EXPECT_NE(call[0], -1) << "no OK, no resolving";
}

}  // namespace
