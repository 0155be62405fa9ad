// SPDX-License-Identifier: Apache-2.0
// The option rules are the Tray page's: on each model's page, the gesture that makes a choice stores
// the same record that the rules make of the same choice given by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "options/job_options.h"
#include "options/option_constraints.h"
#include "options/option_model.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "tests/plugin/hosted_page.h"

namespace {

using options::Field;
namespace input = platform::input;

// Checks that two ways of making a choice agree. Each case builds a starting record from the
// model's first-time defaults, opens the tray page on it, performs a gesture and applies, then
// reads back what was stored. The same choice, written as an assignment, is run through the
// constraint rules on a copy of that starting record, and six fields of the two results are
// compared. No expected values are spelled out, so the test pins the agreement between page and
// rules rather than particular settings.
constexpr int kSorter = 1018, kStapleBox = 1019, kCollate = 1021, kProductionMode = 1024, kStapleList = 1100;

struct PageCase {
  const char* what;
  int model;
  int template_id;
  // Written over the defaults before the page opens, so that the gesture has something to undo.
  // Unchecking Collate, for instance, needs Collate stored as 1, because a click toggles the box.
  std::vector<std::pair<Field, uint16_t>> stored;  // over the model's defaults
  std::function<void(HWND page, test_support::HostedPage& hosted)> gesture;
  std::string assignment;  // the same choice by name
};

// A failed ASSERT returns from this helper alone; the calling case still goes on to apply the
// page. The id in the message tells which control was missing or refused the click.
void ClickBox(HWND page, int id) { ASSERT_TRUE(input::Click(GetDlgItem(page, id))) << id; }

class OptionRulesPagesTest : public test_support::ModelPageFixture {};

TEST_F(OptionRulesPagesTest, EachRuleDoesWhatItsPageDoes) {
  const PageCase cases[] = {
      {"a staple position",
       10,
       124,
       {{Field::OutputFaceUp, 1}},
       [](HWND page, test_support::HostedPage&) {
         // The 2 chosen in the list and the 2 in the assignment below must be changed together.
         ASSERT_TRUE(input::ChooseListItem(GetDlgItem(page, kStapleList), 2));
       },
       "StaplePosition=2"},
      {"Use Sorter", 3, 111, {}, [](HWND page, test_support::HostedPage&) { ClickBox(page, kSorter); }, "Sorter=on"},
      {"Use Sorter", 4, 111, {}, [](HWND page, test_support::HostedPage&) { ClickBox(page, kSorter); }, "Sorter=on"},
      {"Collate unchecked under Use Sorter",
       3,
       111,
       {{Field::Sorter, 1}, {Field::Collate, 1}},
       [](HWND page, test_support::HostedPage&) { ClickBox(page, kCollate); },
       "Collate=False"},
      {"Staple", 2, 103, {}, [](HWND page, test_support::HostedPage&) { ClickBox(page, kStapleBox); }, "Staple=on"},
      {"Collate unchecked after Staple",
       2,
       103,
       {{Field::Staple, 1}, {Field::Collate, 1}},
       [](HWND page, test_support::HostedPage&) { ClickBox(page, kCollate); },
       "Collate=False"},
      {"Production Mode, hidden: set as a program sets it",
       2,
       103,
       {},
       [](HWND page, test_support::HostedPage& hosted) {
         // CheckDlgButton alters the check mark without notifying the dialog, so the command
         // message is sent by hand. It comes second so that the page finds the box already checked
         // when it handles the command.
         CheckDlgButton(page, kProductionMode, 1);
         hosted.Send(WM_COMMAND, kProductionMode, 0);
       },
       "ProductionMode=on"},
      {"Use Sorter ties nothing",
       1,
       110,
       {},
       [](HWND page, test_support::HostedPage&) { ClickBox(page, kSorter); },
       "Sorter=on"},
      {"Use Sorter ties nothing",
       6,
       110,
       {},
       [](HWND page, test_support::HostedPage&) { ClickBox(page, kSorter); },
       "Sorter=on"},
      {"Use Sorter ties nothing",
       8,
       110,
       {},
       [](HWND page, test_support::HostedPage&) { ClickBox(page, kSorter); },
       "Sorter=on"},
  };
  for (const PageCase& c : cases) {
    // Several cases share their text, so the model number is what tells them apart in a failure.
    SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(c.model));
    options::JobOptions record = options::FirstTimeDefaults(c.model);
    for (const auto& [field, value] : c.stored) options::SetWord(record, field, value);
    OpenPage(c.model, "TRAYDLGPROC", c.template_id, record);
    c.gesture(page_, *hosted_);
    ApplyPage();
    const options::JobOptions by_page = Stored();

    // The rules start from the untouched starting record, not from what the page stored, so
    // neither path sees the other's result.
    options::JobOptions by_name = record;
    const std::vector<std::string> assignments = {c.assignment};
    options::ApplyAssignmentsWithConstraints(options::OptionModel(c.model), by_name, assignments,
                                             options::ParseMode::kChecked);
    for (Field field : {Field::Sorter, Field::Collate, Field::OutputFaceUp, Field::Staple, Field::StaplePosition,
                        Field::ProductionMode}) {
      EXPECT_EQ(options::Word(by_page, field), options::Word(by_name, field)) << options::Info(field).name;
    }
  }
}

}  // namespace
