// SPDX-License-Identifier: Apache-2.0
// The option-conflict dialog on the sheet: OK and Apply on a record whose options break the
// description's constraints open the plug-in's dialog, naming the two options and listing the
// differing keywords, and each answer does what the host gives it to do: OK resolves and stores,
// Ignore stores as it is and is remembered for the session, Cancel stores nothing of the press
// and leaves the sheet open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "abi/conflict_dialog.h"
#include "host/option_check_dialog.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "options/job_options.h"
#include "options/option_constraints.h"
#include "options/option_model.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "tests/host/store_test_support.h"

namespace tarken::host {
namespace {

namespace ids = conflict_controls;
using options::Field;

// A model's record that breaks its first rule, and what the dialog shows for it.
struct ModelConflict {
  int model;
  Field forcing;
  uint16_t value;
  ShownConflict shown;  // the texts; the buttons are checked apart
  Field resolved;       // the field that OK changes, and its value then
  uint16_t resolved_value;
};

const ModelConflict kConflicts[] = {
    {3, Field::Sorter, 1, {"Use Sorter", "on", "Collate", "off", "Collate\toff\ton"}, Field::Collate, 1},
    {4, Field::Sorter, 1, {"Use Sorter", "on", "Collate", "off", "Collate\toff\ton"}, Field::Collate, 1},
    {10,
     Field::StaplePosition,
     3,
     {"Staple Position", "Dual, Portrait", "Collate", "off", "Collate\toff\ton"},
     Field::Collate,
     1},
};

class SheetConflictTest : public ::testing::Test {
 protected:
  // A printer of the model with the record broken as the case says, stored raw.
  std::unique_ptr<Printer> Broken(const ModelConflict& c) {
    const std::string name = "Copier " + std::to_string(c.model);
    testing::AddPrinter(*store_, name, c.model);
    auto printer = std::make_unique<Printer>(*store_, name);
    options::JobOptions record = printer->LoadOptions();
    options::SetWord(record, c.forcing, c.value);
    printer->StoreOptions(record);
    return printer;
  }
  static uint16_t Stored(Printer& printer, Field field) { return options::Word(printer.LoadOptions(), field); }
  // Clicks "Reverse Page Order" on the model's Tray page.
  static void ReversePageOrder(const SheetDriver& driver) {
    for (const SheetPage& page : driver.pages()) {
      if (page.procedure == "TRAYDLGPROC") {
        ASSERT_TRUE(platform::input::Click(GetDlgItem(page.window, 1022)));
        return;
      }
    }
    FAIL() << "no Tray page";
  }

  testing::TestFolder folder_;
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(folder_.File("settings.db"));
};

TEST_F(SheetConflictTest, OkNamesBothOptionsOffersCancelAndResolves) {
  for (const ModelConflict& c : kConflicts) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    const std::unique_ptr<Printer> printer = Broken(c);
    ConflictAnswerer answerer;
    answerer.Answer(ids::kOk);
    SheetDriver driver(*printer);
    driver.Ok();
    const std::vector<ShownConflict> shown = answerer.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].keyword1, c.shown.keyword1);
    EXPECT_EQ(shown[0].option1, c.shown.option1);
    EXPECT_EQ(shown[0].keyword2, c.shown.keyword2);
    EXPECT_EQ(shown[0].option2, c.shown.option2);
    EXPECT_EQ(shown[0].list, c.shown.list);
    EXPECT_TRUE(shown[0].offers_cancel);
    EXPECT_FALSE(shown[0].offers_ignore);
    EXPECT_EQ(shown[0].answer, ids::kOk);
    EXPECT_FALSE(driver.is_open()) << "OK went on and closed the sheet";
    EXPECT_EQ(Stored(*printer, c.resolved), c.resolved_value);
    EXPECT_EQ(Stored(*printer, c.forcing), c.value);
    EXPECT_TRUE(options::BrokenConstraints(options::OptionModel(c.model), printer->LoadOptions()).empty());
  }
}

TEST_F(SheetConflictTest, CancelStoresNothingOfThePressAndLeavesTheSheetOpen) {
  for (const ModelConflict& c : kConflicts) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    const std::unique_ptr<Printer> printer = Broken(c);
    ConflictAnswerer answerer;
    answerer.Answer(ids::kCancel);
    SheetDriver driver(*printer);
    // A change on the sheet that the cancelled OK would have stored.
    ReversePageOrder(driver);
    driver.Ok();
    ASSERT_EQ(answerer.TakeShown().size(), 1u);
    EXPECT_TRUE(driver.is_open());
    EXPECT_EQ(Stored(*printer, Field::PageOrder), 0) << "nothing of the OK was stored";
    EXPECT_EQ(Stored(*printer, c.resolved), 0);

    // With no answer the dialog closes as its close box does: Cancel as well.
    answerer.Answer(0);
    driver.Apply();
    ASSERT_EQ(answerer.TakeShown().size(), 1u);
    EXPECT_EQ(Stored(*printer, Field::PageOrder), 0);
    EXPECT_TRUE(driver.is_open());
  }
}

TEST_F(SheetConflictTest, ApplyOffersIgnoreWhichStoresAsItIsAndIsRememberedForTheSession) {
  const ModelConflict& c = kConflicts[2];
  const std::unique_ptr<Printer> printer = Broken(c);
  ConflictAnswerer answerer;
  answerer.Answer(ids::kIgnore);
  SheetDriver driver(*printer);
  ReversePageOrder(driver);
  driver.Apply();
  std::vector<ShownConflict> shown = answerer.TakeShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].offers_ignore);
  EXPECT_FALSE(shown[0].offers_cancel);
  EXPECT_EQ(shown[0].answer, ids::kIgnore);
  EXPECT_EQ(Stored(*printer, Field::PageOrder), 1) << "Ignore: the Apply went on";
  EXPECT_EQ(Stored(*printer, Field::Collate), 0) << "with the conflicting options";

  // The session remembers Ignore: the next Apply asks nothing and stores.
  ReversePageOrder(driver);
  driver.Apply();
  EXPECT_TRUE(answerer.TakeShown().empty());
  EXPECT_EQ(Stored(*printer, Field::PageOrder), 0);

  // OK offers Cancel, not Ignore, and asks again; its OK resolves and forgets the Ignore.
  answerer.Answer(ids::kOk);
  driver.Ok();
  shown = answerer.TakeShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].offers_cancel);
  EXPECT_EQ(Stored(*printer, Field::Collate), 1);
  EXPECT_FALSE(driver.is_open());
}

TEST_F(SheetConflictTest, NoDialogWithoutAConflict) {
  // Every model's defaults, and on the models without constraints a combination that the rules of
  // the others forbid.
  for (int model = 1; model <= 11; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    const std::string name = "Copier " + std::to_string(model);
    testing::AddPrinter(*store_, name, model);
    Printer printer(*store_, name);
    if (options::ModelConstraints(model).empty()) {
      options::JobOptions record = printer.LoadOptions();
      options::SetWord(record, Field::StaplePosition, 1);
      options::SetWord(record, Field::Sorter, 1);
      printer.StoreOptions(record);
    }
    ConflictAnswerer answerer;
    answerer.Answer(ids::kCancel);
    SheetDriver driver(printer);
    driver.Ok();
    EXPECT_TRUE(answerer.TakeShown().empty());
    EXPECT_FALSE(driver.is_open());
  }
}

TEST_F(SheetConflictTest, TheAnswersAreThePlugInsResults) {
  const std::unique_ptr<Printer> printer = Broken(kConflicts[2]);
  ConflictAnswerer answerer;
  struct Case {
    int button;
    bool offer_ignore;
    ConflictAnswer expected;
  };
  const Case cases[] = {
      {ids::kCancel, false, ConflictAnswer::kCancelled},
      {0, true, ConflictAnswer::kCancelled},  // closed without an answer
      {ids::kIgnore, true, ConflictAnswer::kIgnored},
      {0, true, ConflictAnswer::kIgnored},  // the remembered Ignore, no dialog
      {ids::kOk, false, ConflictAnswer::kResolved},
      {ids::kOk, false, ConflictAnswer::kNoConflict},  // resolved in the pending settings
  };
  for (const Case& c : cases) {
    answerer.Answer(c.button);
    EXPECT_EQ(AnswerOptionConflicts(printer->session(), 0, c.offer_ignore), c.expected) << c.button;
  }
  answerer.TakeShown();
}

}  // namespace
}  // namespace tarken::host
