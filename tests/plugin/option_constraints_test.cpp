// SPDX-License-Identifier: Apache-2.0
// The option rules of each copier model: what a change that names some fields settles, refuses or
// leaves alone, and what a stored record breaks.
#include "options/option_constraints.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using options::Field;
using options::JobOptions;
using options::OptionModel;

// A row runs once for each of its models, on a fresh record. All its assignments go in as one
// change, because the outcome depends on which fields the change names together. A row whose
// change is accepted must expect at least one field, even where nothing moves, since the test
// takes an empty map for a refusal.
struct Case {
  const char* what;
  std::vector<int> models;
  std::map<Field, uint16_t> stored;  // over the model's first-time defaults
  std::vector<std::string> assignments;
  std::map<Field, uint16_t> expected;  // after the change; empty when it is refused
  // An accepted change must give exactly these texts in this order. A refusal is compared with the
  // first one alone, so a refused row needs at least one.
  std::vector<std::string> messages;   // the notices, or the refusals
};

// The complement, within 1 to 11, of the models that the test of the defaults below expects to
// have rules. A model that gains a rule has to leave this list and join that test's condition.
const std::vector<int> kModelsWithoutRules = {1, 5, 6, 7, 8, 9, 11};
// The reasons end notices, refusals and the reports on stored records alike. They start at the
// parenthesis, so the text put before them brings its own space.
constexpr const char* kStapleCollate = "(the Tray page: choosing a staple position checks Collate and disables it)";
constexpr const char* kStapleFaceUp = "(the Tray page: choosing a staple position unchecks Face Up and disables it)";
constexpr const char* kSorter =
    "(the Tray page: checking Use Sorter checks Collate, and unchecking Collate unchecks Use Sorter)";

// Model 10's rules hold in any state, models 3 and 4 tie Collate and Use Sorter both ways, and
// model 2 reacts only to the moment of checking. On model 2, Staple=on over a stored 0 sets
// Collate to 1, but over a stored 1 it leaves Collate at 0, and a change that also names
// Collate=False keeps that 0.
const Case kCases[] = {
    {"a staple position settles Collate and Face Up",
     {10},
     {{Field::OutputFaceUp, 1}},
     {"StaplePosition=StapleDualLandscape"},
     {{Field::StaplePosition, 4}, {Field::Collate, 1}, {Field::OutputFaceUp, 0}},
     {std::string("Collate=True, because StaplePosition=StapleDualLandscape ") + kStapleCollate,
      std::string("OutputFaceUp=off, because StaplePosition=StapleDualLandscape ") + kStapleFaceUp}},
    {"a staple position with Collate off is refused",
     {10},
     {},
     {"StaplePosition=1", "Collate=False"},
     {},
     {std::string("StaplePosition=StapleOnePortrait and Collate=False cannot be chosen together ") + kStapleCollate}},
    {"Face Up while stapled is refused: the page disables it",
     {10},
     {{Field::StaplePosition, 2}, {Field::Collate, 1}},
     {"OutputFaceUp=on"},
     {},
     {std::string("StaplePosition=StapleOneLandscape and OutputFaceUp=on cannot be chosen together ") + kStapleFaceUp}},
    {"None frees both",
     {10},
     {{Field::StaplePosition, 2}, {Field::Collate, 1}},
     {"StaplePosition=0", "Collate=False", "OutputFaceUp=on"},
     {{Field::StaplePosition, 0}, {Field::Collate, 0}, {Field::OutputFaceUp, 1}},
     {}},
    {"a record that broke the rule before lets an unrelated change through",
     {10},
     {{Field::StaplePosition, 3}},
     {"DocComment=note"},
     {{Field::StaplePosition, 3}, {Field::Collate, 0}},
     {}},
    {"Use Sorter settles Collate",
     {3, 4},
     {},
     {"Sorter=on"},
     {{Field::Sorter, 1}, {Field::Collate, 1}},
     {std::string("Collate=True, because Sorter=on ") + kSorter}},
    {"Collate off releases Use Sorter",
     {3, 4},
     {{Field::Sorter, 1}, {Field::Collate, 1}},
     {"Collate=False"},
     {{Field::Sorter, 0}, {Field::Collate, 0}},
     {std::string("Sorter=off, because Collate=False ") + kSorter}},
    {"Use Sorter with Collate off is refused",
     {3, 4},
     {},
     {"Collate=False", "Sorter=on"},
     {},
     {std::string("Sorter=on and Collate=False cannot be chosen together ") + kSorter}},
    {"Staple checks Collate once",
     {2},
     {},
     {"Staple=on"},
     {{Field::Staple, 1}, {Field::Collate, 1}},
     {"Collate=True, because Staple=on (the Tray page: checking Staple checks Collate)"}},
    {"Production Mode checks Collate",
     {2},
     {},
     {"ProductionMode=on"},
     {{Field::ProductionMode, 1}, {Field::Collate, 1}},
     {"Collate=True, because ProductionMode=on (the Tray page: checking Production Mode checks Collate)"}},
    {"after Staple, Collate may be unchecked",
     {2},
     {{Field::Staple, 1}, {Field::Collate, 1}},
     {"Collate=False"},
     {{Field::Staple, 1}, {Field::Collate, 0}},
     {}},
    {"Staple and Collate off together is what the page allows",
     {2},
     {},
     {"Staple=on", "Collate=False"},
     {{Field::Staple, 1}, {Field::Collate, 0}},
     {}},
    {"Staple already checked checks nothing",
     {2},
     {{Field::Staple, 1}},
     {"Staple=on"},
     {{Field::Staple, 1}, {Field::Collate, 0}},
     {}},
    {"no rule ties these fields on the other models",
     kModelsWithoutRules,
     {},
     {"StaplePosition=1", "Collate=False", "Sorter=1"},
     {{Field::StaplePosition, 1}, {Field::Collate, 0}, {Field::Sorter, 1}},
     {}},
};

TEST(OptionConstraintsTest, ChangesAreSettledOrRefusedAsThePageDoes) {
  for (const Case& c : kCases) {
    for (int model : c.models) {
      SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(model));
      const OptionModel option_model(model);
      // The record starts anew for each model, so no row sees what an earlier one wrote.
      JobOptions record = options::FirstTimeDefaults(model);
      for (const auto& [field, value] : c.stored) options::SetWord(record, field, value);
      // Copied after the stored values are in, since a refusal must give back that state and not
      // the bare defaults.
      const JobOptions stored = record;
      try {
        const std::vector<std::string> notices =
            options::ApplyAssignmentsWithConstraints(option_model, record, c.assignments, options::ParseMode::kChecked);
        // Reaching this line means that nothing was thrown. The assertion ends the whole test, so
        // later rows do not run after an outcome of the wrong kind.
        ASSERT_FALSE(c.expected.empty()) << "not refused";
        EXPECT_EQ(notices, c.messages);
        // Fields that the row does not name are not compared, so a row must name a field to pin
        // that it stayed as it was.
        for (const auto& [field, value] : c.expected)
          EXPECT_EQ(options::Word(record, field), value) << options::Info(field).name;
      } catch (const options::OptionError& error) {
        ASSERT_TRUE(c.expected.empty()) << "refused: " << error.what();
        EXPECT_EQ(error.what(), c.messages.at(0));
        EXPECT_EQ(record.bytes, stored.bytes) << "a refused change leaves the record untouched";
      }
    }
  }
}

// Raw mode stores 7, which is beyond model 10's staple choices 0 to 4, and settles nothing:
// Collate stays at its default 0. The record then breaks both staple rules, and the report shows
// the bare 7 because no choice name fits it.
TEST(OptionConstraintsTest, RawAssignmentsSkipTheRulesAndTheRecordIsReported) {
  const OptionModel option_model(10);
  JobOptions record = options::FirstTimeDefaults(10);
  const std::vector<std::string> raw = {"StaplePosition=7", "OutputFaceUp=1"};
  EXPECT_TRUE(options::ApplyAssignmentsWithConstraints(option_model, record, raw, options::ParseMode::kRaw).empty());
  EXPECT_EQ(options::BrokenConstraints(option_model, record),
            (std::vector<std::string>{std::string("StaplePosition=7 with Collate=False ") + kStapleCollate,
                                      std::string("StaplePosition=7 with OutputFaceUp=on ") + kStapleFaceUp}));
  // The same record makes the requiring form throw. Its text is not compared here.
  EXPECT_THROW(options::RequireConstraintsHeld(option_model, record, "broken:"), options::OptionError);
}

TEST(OptionConstraintsTest, EveryModelsDefaultsKeepItsRulesAndOnlyModels2To4And10HaveAny) {
  for (int model = 1; model <= 11; ++model) {
    const OptionModel option_model(model);
    EXPECT_TRUE(options::BrokenConstraints(option_model, options::FirstTimeDefaults(model)).empty()) << model;
    const bool has_rules = model == 2 || model == 3 || model == 4 || model == 10;
    EXPECT_EQ(options::ModelConstraints(model).empty(), !has_rules) << model;
  }
  // Numbers outside 1 to 11 give an empty list here, whereas constructing an OptionModel with them
  // throws.
  EXPECT_TRUE(options::ModelConstraints(0).empty());
  EXPECT_TRUE(options::ModelConstraints(12).empty());
}

// Checking Staple or Production Mode acts on Collate at the time of the change and puts no
// condition on a stored record. Both are 1 here while Collate keeps its default 0, and nothing is
// reported.
TEST(OptionConstraintsTest, CouplingsAreNeverBroken) {
  const OptionModel option_model(2);
  JobOptions record = options::FirstTimeDefaults(2);
  // SetWord writes the field directly, so no coupling gets the chance to check Collate.
  options::SetWord(record, Field::Staple, 1);
  options::SetWord(record, Field::ProductionMode, 1);
  EXPECT_TRUE(options::BrokenConstraints(option_model, record).empty());
}

}  // namespace
