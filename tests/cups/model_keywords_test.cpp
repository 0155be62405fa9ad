// SPDX-License-Identifier: Apache-2.0
// One vocabulary on every copier model: every option that a queue's printer description offers
// (as lpoptions -l lists it), with each of its choices, set with `tarken -d QUEUE options set`,
// is what lpoptions then holds and stars, what `options list` stars, and what the filter writes
// into the ticket for those lpoptions, the ticket tarken writes for itself; and no command warns.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "options/option_constraints.h"
#include "options/option_model.h"
#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ProgramResult;
using test_support::TarkenPath;

// One option of a listing, as lpoptions -l and options list print it: KEYWORD/Label: a *b c.
struct Listed {
  std::vector<std::string> choices;
  std::string starred;
};

// The listing's options that choose among named choices (not the texts: "None Custom.STRING").
std::map<std::string, Listed> Choices(const std::string& listing) {
  std::map<std::string, Listed> options;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t slash = line.find('/');
    const std::size_t colon = line.find(": ");
    if (slash == std::string::npos || colon == std::string::npos || line.find(" (number") != std::string::npos ||
        line.find(" (text") != std::string::npos || line.find(" (reserved") != std::string::npos) {
      continue;
    }
    Listed listed;
    std::istringstream words(line.substr(colon + 2, line.find(" (default") - colon - 2));
    for (std::string word; words >> word;) {
      if (word.starts_with("*")) listed.starred = word = word.substr(1);
      listed.choices.push_back(word);
    }
    if (std::none_of(listed.choices.begin(), listed.choices.end(),
                     [](const std::string& choice) { return choice.starts_with("Custom."); })) {
      options[line.substr(0, slash)] = listed;
    }
  }
  return options;
}

// The ticket's lines but the owner's, which the filter takes from the job's user.
std::string TicketWithoutOwner(const std::string& text) {
  std::string ticket;
  for (std::size_t at = text.find("%%TARKEN:"); at != std::string::npos; at = text.find("%%TARKEN:", at + 1)) {
    const std::string line = text.substr(at, text.find('\n', at) + 1 - at);
    if (!line.starts_with("%%TARKEN: DocOwner")) ticket += line;
  }
  return ticket;
}

class ModelKeywordsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const ProgramResult added = service_.Run(
        service_.driver_tarken(),
        {"queue", "add", queue_, "--device", service_.PrinterUri(), "--model", std::to_string(GetParam())});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    ASSERT_EQ(Tarken({"ppd", "--model", std::to_string(GetParam()), "--output", ppd_}).exit_code, 0);
    std::ofstream(document_) << "%!PS-Adobe-3.0\n%%EndComments\nshowpage\n";
  }

  ProgramResult Tarken(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--store", store_});
    return service_.Run(TarkenPath(), arguments);
  }

  // Sets the assignments and checks every side (above).
  void SetAndCompare(const std::vector<std::pair<std::string, std::string>>& assignments) {
    std::vector<std::string> command = {"-d", queue_, "options", "set"};
    for (const auto& [keyword, choice] : assignments) command.push_back(keyword + "=" + choice);
    const ProgramResult set = Tarken(command);
    ASSERT_EQ(set.exit_code, 0) << set.err;
    // A choice that settles another option says so; nothing else is said.
    std::istringstream said(set.err);
    for (std::string line; std::getline(said, line);) EXPECT_EQ(line.rfind("tarken: set ", 0), 0u) << line;

    const std::map<std::string, Listed> by_lp = Choices(service_.Run("lpoptions", {"-p", queue_, "-l"}).out);
    const ProgramResult listed = Tarken({"-d", queue_, "options", "list"});
    EXPECT_EQ(listed.err, "");
    const std::map<std::string, Listed> by_tarken = Choices(listed.out);
    for (const auto& [keyword, choice] : assignments) {
      ASSERT_EQ(by_lp.count(keyword), 1u) << keyword;
      EXPECT_EQ(by_lp.at(keyword).starred, choice) << keyword << " in lpoptions";
      ASSERT_EQ(by_tarken.count(keyword), 1u) << keyword;
      EXPECT_EQ(by_tarken.at(keyword).starred, choice) << keyword << " in options list";
    }

    // The filter, given the user's own options as lp gives them, writes tarken's ticket.
    const std::string lpoptions = test_support::ReadFile(service_.Environment().at("HOME") + "/.cups/lpoptions");
    const std::size_t line = lpoptions.find("Dest " + queue_ + " ");
    const std::string own =
        line == std::string::npos
            ? ""
            : lpoptions.substr(line + 6 + queue_.size(), lpoptions.find('\n', line) - line - 6 - queue_.size());
    const ProgramResult filtered =
        test_support::RunProgram(std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter",
                                 {"1", "ann", "title", "1", own, document_}, {}, {{"PPD", ppd_}});
    ASSERT_EQ(filtered.exit_code, 0) << filtered.err;
    EXPECT_EQ(filtered.err.find("WARNING"), std::string::npos) << filtered.err;
    const ProgramResult ticket = Tarken({"-d", queue_, "ticket"});
    EXPECT_EQ(ticket.err, "");
    EXPECT_EQ(TicketWithoutOwner(filtered.out), TicketWithoutOwner(ticket.out)) << own;
  }

  test_support::TemporaryFolder folder_;
  std::string store_ = folder_.path() + "/settings.db";
  std::string ppd_ = folder_.path() + "/queue.ppd";
  std::string document_ = folder_.path() + "/document.ps";
  std::string queue_ = "copier" + std::to_string(GetParam());
  cups_test::PrintService service_;
};

TEST_P(ModelKeywordsTest, EveryChoiceOfTheDescriptionRoundTripsThroughTarkenLpoptionsAndTheFilter) {
  const int model = GetParam();
  const options::OptionModel option_model(model);
  const std::map<std::string, Listed> offered = Choices(service_.Run("lpoptions", {"-p", queue_, "-l"}).out);
  ASSERT_FALSE(offered.empty());
  // The same options with the same choices, and no command on the queue warns.
  const ProgramResult listed = Tarken({"-d", queue_, "options", "list"});
  EXPECT_EQ(listed.err, "");
  std::map<std::string, Listed> by_tarken = Choices(listed.out);
  for (const auto& [keyword, listing] : offered) {
    ASSERT_EQ(by_tarken.count(keyword), 1u) << keyword << " is not in options list";
    EXPECT_EQ(by_tarken.at(keyword).choices, listing.choices) << keyword;
    EXPECT_EQ(by_tarken.at(keyword).starred, listing.starred) << keyword;
  }

  // Every choice, all options at once in rounds, but the fields that another choice settles
  // (a staple position checks Collate): those in rounds of their own, with what settles them
  // at a choice that does not.
  std::vector<std::string> settled;
  for (const options::OptionConstraint& row : options::ModelConstraints(model)) {
    settled.emplace_back(option_model.Get(row.forced_field).keyword);
  }
  std::size_t rounds = 0;
  for (const auto& [keyword, listing] : offered) rounds = std::max(rounds, listing.choices.size());
  for (std::size_t round = 0; round < rounds; ++round) {
    std::vector<std::pair<std::string, std::string>> assignments;
    for (const auto& [keyword, listing] : offered) {
      if (std::find(settled.begin(), settled.end(), keyword) != settled.end()) continue;
      assignments.emplace_back(keyword, listing.choices[round % listing.choices.size()]);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    SetAndCompare(assignments);
  }
  for (const options::OptionConstraint& row : options::ModelConstraints(model)) {
    const options::Option& forcing = option_model.Get(row.field);
    const options::Option& forced = option_model.Get(row.forced_field);
    const auto free = std::find_if(forcing.choices.begin(), forcing.choices.end(),
                                   [&](const options::Choice& choice) { return !row.Forces(choice.value); });
    ASSERT_NE(free, forcing.choices.end());
    for (const std::string& choice : offered.at(std::string(forced.keyword)).choices) {
      SCOPED_TRACE(std::string(forced.keyword) + "=" + choice);
      SetAndCompare({{std::string(forcing.keyword), free->name}, {std::string(forced.keyword), choice}});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelKeywordsTest, ::testing::Range(1, 12),
                         [](const ::testing::TestParamInfo<int>& model) {
                           return "Model" + std::to_string(model.param);
                         });

}  // namespace
