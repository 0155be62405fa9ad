// SPDX-License-Identifier: Apache-2.0
// The printer descriptions of the eleven models: the print service's own checker passes each one,
// its options are the option model's, and what the filter reads back from one is what was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cups/filter_job.h"
#include "cups/ppd_keywords.h"
#include "cups/ppd_reading.h"
#include "cups/ppd_writer.h"
#include "options/option_model.h"
#include "options/standard_attributes.h"
#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;

std::string WriteDescription(const test_support::TemporaryFolder& folder, int model) {
  const std::string path = folder.path() + "/model" + std::to_string(model) + ".ppd";
  std::ofstream(path) << tarken::cups::PrinterDescriptionText(model);
  return path;
}

TEST(PrinterDescription, EveryModelPassesThePrintServicesCheckerWithoutWarnings) {
  test_support::TemporaryFolder folder;
  // The checker looks for the filter in the print service's filter folder, here under a root of
  // the test's own where the build's filter is installed.
  const std::filesystem::path filters = folder.path() + "/root" + cups_test::SystemServerBin() + "/filter";
  std::filesystem::create_directories(filters);
  std::filesystem::create_symlink(std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter",
                                  filters / "tarken-cups-filter");
  for (int model = 1; model <= 11; ++model) {
    const ProgramResult checked =
        test_support::RunProgram(cups_test::SystemProgram("cupstestppd"),
                                 {"-W", "all", "-R", folder.path() + "/root", WriteDescription(folder, model)});
    EXPECT_EQ(checked.exit_code, 0) << "model " << model << ":\n" << checked.out << checked.err;
    EXPECT_EQ(checked.out.find("WARN"), std::string::npos) << "model " << model << ":\n" << checked.out;
  }
}

TEST(PrinterDescription, ItsOptionsAndMarkedDefaultsAreTheOptionModels) {
  test_support::TemporaryFolder folder;
  for (int model = 1; model <= 11; ++model) {
    const std::string text = tarken::cups::PrinterDescriptionText(model);
    const tarken::cups::PrinterDescriptionFacts facts =
        tarken::cups::ReadPrinterDescription(WriteDescription(folder, model));
    EXPECT_EQ(facts.model, model);
    EXPECT_NE(text.find("*cupsFilter2: \"application/vnd.cups-postscript application/vnd.cups-postscript 0 "
                        "tarken-cups-filter\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("*cupsManualCopies: False\n"), std::string::npos) << "the copier makes the copies";
    EXPECT_EQ(text.find("Password"), std::string::npos) << "the password is never a job option";

    // Every marked default of a field, read back as the filter reads it, gives the field's
    // first-time default: the description's defaults change no option of the record.
    const options::OptionModel option_model(model);
    std::vector<const options::Option*> shown;
    std::set<std::string> keywords;
    for (const options::Option& option : option_model.options()) {
      const bool choice = options::IsDescribedChoice(option);
      if (!(choice || option.kind == options::OptionKind::kText)) continue;
      if (option.field == options::Field::Password) continue;
      shown.push_back(&option);
      const std::string keyword(option.keyword);
      EXPECT_TRUE(keywords.insert(keyword).second) << "model " << model << ": two options are " << keyword;
      const char* type = option.field == options::Field::Collate ? "Boolean" : "PickOne";
      EXPECT_NE(text.find("*OpenUI *" + keyword + "/" + option.label + ": " + type + "\n"), std::string::npos)
          << "model " << model << " " << option.name;
      if (choice) {
        for (const options::Choice& each : option.choices) {
          EXPECT_NE(text.find("*" + keyword + " " + each.name + "/" + each.label + ": \"\"\n"), std::string::npos)
              << "model " << model << " " << option.name << " " << each.name;
        }
      }
    }
    // The print service maps sides onto Duplex and collate onto Collate on every model.
    EXPECT_TRUE(keywords.contains("Duplex")) << "model " << model;
    EXPECT_NE(text.find("*Collate True/"), std::string::npos) << "model " << model;
    EXPECT_NE(text.find("*cupsIPPFinishings 4/staple: \"*"), std::string::npos) << "model " << model;
    EXPECT_GE(shown.size(), 19u) << "model " << model;
    std::vector<tarken::cups::MarkedDefault> fields;
    for (const auto& mark : facts.defaults) {
      if (tarken::cups::FindKeywordOption(option_model, mark.keyword) != nullptr) fields.push_back(mark);
    }
    EXPECT_EQ(fields.size(), shown.size()) << "model " << model;
    const tarken::cups::JobChoices choices = tarken::cups::SortJobChoices(model, fields, "", "ann");
    options::JobOptions marked;
    option_model.ApplyAssignments(marked, choices.marked, options::ParseMode::kChecked);
    for (const options::Option* option : shown) {
      if (option->field == options::Field::DocOwner) continue;
      if (option->kind == options::OptionKind::kText) {
        EXPECT_EQ(options::Text(marked, option->field), "") << option->name;
      } else {
        EXPECT_EQ(options::Word(marked, option->field), option->default_number)
            << "model " << model << " " << option->name;
      }
    }
    EXPECT_EQ(options::Text(marked, options::Field::DocOwner), "ann");
  }
}

// The print service's own keywords for duplex and collation are the option model's names, on every
// model that has the field as a choice, so one name serves lp -o, lpoptions -l and tarken; the
// filter takes them, and the names other descriptions give, on every model.
TEST(PrinterDescription, ThePrintServicesStandardKeywordsAreTheOptionModelsNames) {
  struct Keyword {
    options::Field field;
    uint16_t value;
    const char* name;
  };
  const Keyword standard[] = {
      {options::Field::Duplex, 0, "None"},
      {options::Field::Duplex, 1, "DuplexNoTumble"},
      {options::Field::Duplex, 2, "DuplexTumble"},
      {options::Field::DuplexFlag, 0, "None"},
      {options::Field::DuplexFlag, 1, "DuplexNoTumble"},
      {options::Field::Collate, 0, "False"},
      {options::Field::Collate, 1, "True"},
  };
  for (int model = 1; model <= options::kModelCount; ++model) {
    const options::OptionModel option_model(model);
    for (const Keyword& keyword : standard) {
      EXPECT_EQ(tarken::cups::StandardChoiceValue(keyword.field, keyword.name), keyword.value) << keyword.name;
      const options::Option& option = option_model.Get(keyword.field);
      if (option.choices.empty()) continue;
      const options::Choice* choice = option.ChoiceOf(keyword.value);
      ASSERT_NE(choice, nullptr) << "model " << model << " " << option.name;
      EXPECT_EQ(choice->name, keyword.name) << "model " << model << " " << option.name;
    }
  }
  EXPECT_EQ(tarken::cups::StandardChoiceValue(options::Field::ColorModel, "rgb"), 1) << "a driverless client's name";
  EXPECT_EQ(tarken::cups::StandardChoiceValue(options::Field::Collate, "on"), std::nullopt)
      << "an older name is the option model's, not the description's";
  EXPECT_EQ(tarken::cups::StandardChoiceValue(options::Field::SaveAsDPI, "600dpi"), std::nullopt)
      << "a name by the rule for numbers is one model's";
}

TEST(PrinterDescription, AnUnreadableDescriptionIsNamed) {
  try {
    tarken::cups::ReadPrinterDescription("/nonexistent/queue.ppd");
    ADD_FAILURE() << "read a description that is not there";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/queue.ppd"), std::string::npos) << error.what();
  }
}

}  // namespace
