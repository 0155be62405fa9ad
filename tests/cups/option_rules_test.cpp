// SPDX-License-Identifier: Apache-2.0
// The option rules in the print service: every model's printer description carries them as
// constraints that libcups's own conflict check finds and resolves, and the filter settles or
// refuses a job's options by them, stopping a job whose record would break one.
#include <cups/cups.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cups/ppd_constraints.h"
#include "cups/ppd_keywords.h"
#include "cups/ppd_writer.h"
#include "host/printer_keywords.h"
#include "options/option_constraints.h"
#include "options/option_model.h"
#include "tests/support/option_rule_cases.h"
#include "tests/support/run_program.h"

// The conflict functions belong to libcups's PPD interface, which it marks deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using test_support::ProgramResult;

const std::string kFilter = std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter";
// The smallest document the filter tests need: one page and the %%EndComments line that closes the
// header. It goes to the filter as input, since the tests pass no file name.
const std::string kDocument = "%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\nshowpage\n";

// Lets a unique_ptr own what ppdOpenFile returns, so the description is closed even when an ASSERT
// leaves the test early. A unique_ptr does not call its deleter on null, so a failed open needs no
// check here.
struct PpdCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
// Owns an option array that libcups allocates. libcups takes and changes the count and the list
// together, so each call must store its new count here, or the destructor would free the wrong
// number of entries.
struct Options {
  int count = 0;
  cups_option_t* list = nullptr;
  ~Options() { cupsFreeOptions(count, list); }
  // An absent option and one with an empty value both read as the empty string. The resolve check
  // below relies on this to see that libcups dropped an option.
  std::string Get(const std::string& name) const {
    const char* value = cupsGetOption(name.c_str(), count, list);
    return value == nullptr ? "" : value;
  }
};

// The stream is a temporary, so the file is flushed and closed before the path is returned and
// libcups or the filter opens it. A second call with the same number replaces the file.
std::string WriteDescription(const test_support::TemporaryFolder& folder, int model, const std::string& text) {
  const std::string path = folder.path() + "/model" + std::to_string(model) + ".ppd";
  std::ofstream(path) << text;
  return path;
}

// Walks the rules of each model and, for each forcing choice, tries every choice of the forced
// option that the rule forbids. Each such pair must be reported by cupsGetConflicts and settled by
// cupsResolveConflicts, and the pairs are counted to be held against the constraints that libcups
// read from the description.
TEST(OptionRulesInThePrinterDescription, LibcupsFindsAndResolvesEveryRuleOnEveryModel) {
  test_support::TemporaryFolder folder;
  for (int model = 1; model <= 11; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    const options::OptionModel option_model(model);
    const std::string path = WriteDescription(folder, model, tarken::cups::PrinterDescriptionText(model));
    const std::unique_ptr<ppd_file_t, PpdCloser> ppd(ppdOpenFile(path.c_str()));
    ASSERT_NE(ppd, nullptr);
    ppdMarkDefaults(ppd.get());
    EXPECT_EQ(ppdConflicts(ppd.get()), 0) << "the defaults keep every rule";
    int pairs = 0;
    for (const options::OptionConstraint& row : options::ModelConstraints(model)) {
      // Rows that hold only sometimes are left out of the count, so the exact total below also
      // proves that the description has no constraint for them.
      if (!row.always_holds()) continue;
      const options::Option& forcing = option_model.Get(row.field);
      const options::Option& forced = option_model.Get(row.forced_field);
      const std::string wanted = forced.ChoiceOf(row.forced_value)->name;
      for (const options::Choice& choice : forcing.choices) {
        if (!row.Forces(choice.value)) continue;
        const std::string chosen = choice.name;
        for (const options::Choice& other : forced.choices) {
          if (other.value == row.forced_value) continue;
          // One pair for each forcing choice with each forbidden one: two forcing choices and a
          // forced option of three choices make 2 * 2 = 4 pairs, hence 8 constraints in the file.
          ++pairs;
          const std::string forbidden = other.name;
          SCOPED_TRACE(std::string(forcing.name) + "=" + chosen + " " + std::string(forced.name) + "=" + forbidden);
          // Clears the marks of the previous pair, which could otherwise add conflicts of their
          // own. Only the forbidden choice is then marked; the forcing one is handed to
          // cupsGetConflicts as a choice still to be made.
          ppdMarkDefaults(ppd.get());
          ppdMarkOption(ppd.get(), std::string(forced.name).c_str(), forbidden.c_str());
          Options conflicts;
          conflicts.count =
              cupsGetConflicts(ppd.get(), std::string(forcing.name).c_str(), chosen.c_str(), &conflicts.list);
          EXPECT_GE(conflicts.count, 1);
          EXPECT_EQ(conflicts.Get(std::string(forced.name)), forbidden) << "named in the conflict";

          // Choosing the forcing value settles the forced one, as the pages and the filter do.
          ppdMarkDefaults(ppd.get());
          // Here the forbidden choice is a pending option, not a mark. cupsResolveConflicts reads
          // this list and rewrites it, adding the forcing choice and whatever settles the
          // conflict, and returns 1 when it succeeds.
          Options changes;
          changes.count =
              cupsAddOption(std::string(forced.name).c_str(), forbidden.c_str(), changes.count, &changes.list);
          ASSERT_EQ(cupsResolveConflicts(ppd.get(), std::string(forcing.name).c_str(), chosen.c_str(), &changes.count,
                                         &changes.list),
                    1);
          // libcups leaves collation to the print service: it resolves a conflict with Collate by
          // dropping the pending Collate choice instead of choosing the other (measured with CUPS
          // 2.4); the filter then settles Collate by the rule.
          const std::string resolved = changes.Get(std::string(forced.name));
          EXPECT_TRUE(resolved == wanted || (forced.name == "Collate" && resolved.empty())) << resolved;
          EXPECT_EQ(changes.Get(std::string(forcing.name)), chosen);
        }
      }
    }
    EXPECT_EQ(ppd->num_consts, 2 * pairs) << "both directions of every pair, and nothing else";
    const bool has_rules = model == 3 || model == 4 || model == 10;
    // Without this, a model whose rules went missing would pass with zero pairs and zero
    // constraints.
    EXPECT_EQ(pairs > 0, has_rules);
  }
}

// The host keeps for the plug-in the keywords and constraints that the description has: each PickOne
// or Boolean option with its choices in order, and each constraint in its forcing direction.
TEST(OptionRulesInThePrinterDescription, TheHostsKeywordsAreTheDescriptionsOptionsAndConstraints) {
  test_support::TemporaryFolder folder;
  for (int model = 1; model <= 11; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    const std::string path = WriteDescription(folder, model, tarken::cups::PrinterDescriptionText(model));
    const std::unique_ptr<ppd_file_t, PpdCloser> ppd(ppdOpenFile(path.c_str()));
    ASSERT_NE(ppd, nullptr);
    const tarken::host::PrinterKeywords& keywords = tarken::host::ModelKeywords(model);
    int pick_ones = 0;
    for (ppd_option_t* option = ppdFirstOption(ppd.get()); option != nullptr; option = ppdNextOption(ppd.get())) {
      // The options skipped here and on the next line must have no entry among the host's
      // keywords, because the counts are compared exactly after the loop.
      if (option->ui == PPD_UI_PICKMANY || std::string(option->keyword) == "PageRegion") continue;
      if (ppdFindCustomOption(ppd.get(), option->keyword) != nullptr) continue;  // a text option
      ++pick_ones;
      const tarken::host::PrinterKeyword* found = nullptr;
      for (const tarken::host::PrinterKeyword& keyword : keywords.keywords) {
        if (keyword.keyword == option->keyword) found = &keyword;
      }
      ASSERT_NE(found, nullptr) << option->keyword;
      // Must stop the test on a mismatch, because the loop below indexes the host's options by the
      // description's choice numbers.
      ASSERT_EQ(found->options.size(), static_cast<std::size_t>(option->num_choices)) << option->keyword;
      for (int i = 0; i < option->num_choices; ++i) {
        // The host holds the text shown to the user, not the choice keyword, and in the same
        // order. The constraints below depend on that order.
        EXPECT_EQ(found->options[static_cast<std::size_t>(i)], option->choices[i].text) << option->keyword;
      }
    }
    // Every counted option was found above, so equal counts mean that the host has no extra
    // keyword.
    EXPECT_EQ(static_cast<std::size_t>(pick_ones), keywords.keywords.size());
    // The description names each constrained pair twice, once from each side.
    EXPECT_EQ(static_cast<std::size_t>(ppd->num_consts), 2 * keywords.constraints.size());
    for (const tarken::host::OptionConstraint& constraint : keywords.constraints) {
      const tarken::host::PrinterKeyword& first = *tarken::host::FindKeyword(keywords, constraint.keyword1);
      const tarken::host::PrinterKeyword& second = *tarken::host::FindKeyword(keywords, constraint.keyword2);
      const ppd_option_t* a = ppdFindOption(ppd.get(), first.keyword.c_str());
      const ppd_option_t* b = ppdFindOption(ppd.get(), second.keyword.c_str());
      ASSERT_TRUE(a != nullptr && b != nullptr);
      // A constraint names its choices by position: option1 of 0 is the first choice of keyword1.
      // The same position is valid in the description because sizes and order were compared above.
      const std::string a_choice = a->choices[constraint.option1].choice;
      const std::string b_choice = b->choices[constraint.option2].choice;
      bool listed = false;
      for (int i = 0; i < ppd->num_consts; ++i) {
        const ppd_const_t& c = ppd->consts[i];
        // Only the order first, second is accepted, so a constraint that the host holds the wrong
        // way round fails unless the description lists that direction too.
        listed = listed || (first.keyword == c.option1 && a_choice == c.choice1 && second.keyword == c.option2 &&
                            b_choice == c.choice2);
      }
      EXPECT_TRUE(listed) << first.keyword << " " << a_choice << " " << second.keyword << " " << b_choice;
    }
  }
}

TEST(OptionRulesInTheFilter, AJobsOptionsAreSettledOrTheJobStopped) {
  std::vector<test_support::OptionRuleCase> cases(std::begin(test_support::kOptionRuleCases),
                                                  std::end(test_support::kOptionRuleCases));
  // Model 10's staple positions forbid Face Up as well as Collate off.
  cases.push_back({10, "StaplePosition=StapleDualPortrait", "OutputFaceUp=on",
                   "Collate=True, because StaplePosition=StapleDualPortrait", true});
  test_support::TemporaryFolder folder;
  for (const test_support::OptionRuleCase& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + ", " + c.forcing + " " + c.conflicting);
    const std::string text = tarken::cups::PrinterDescriptionText(c.model);
    const std::string ppd = WriteDescription(folder, c.model, text);
    // Runs the filter as the print service does: job id, user, title, copies and options as
    // arguments, and the printer description named by PPD in the environment.
    const auto run = [&](const std::string& options, const std::string& description) {
      return test_support::RunProgram(kFilter, {"7", "ann", "memo", "1", options}, kDocument, {{"PPD", description}});
    };
    const ProgramResult settled = run(c.forcing, ppd);
    EXPECT_EQ(settled.exit_code, 0) << settled.err;
    // Compares two truths: the notice appears exactly when the case names something to settle.
    EXPECT_EQ(settled.err.find("NOTICE: set " + c.settled + " (the Tray page: ") != std::string::npos,
              !c.settled.empty())
        << settled.err;
    const ProgramResult both = run(c.forcing + " " + c.conflicting, ppd);
    // The conflicting choice is either allowed or gives way with a notice. In both cases the job
    // prints, and the checks for a stopped job and for broken defaults do not apply.
    if (!c.refused || c.yields_in_a_job) {
      EXPECT_EQ(both.exit_code, 0) << both.err;
      if (c.yields_in_a_job) {
        EXPECT_NE(both.err.find("NOTICE: set " + c.settled), std::string::npos) << both.err;
      }
      continue;
    }
    EXPECT_EQ(both.exit_code, 1) << "the job is stopped";
    EXPECT_NE(both.err.find("ERROR: " + c.forcing + " and " + c.conflicting + " cannot be chosen together"),
              std::string::npos)
        << both.err;
    EXPECT_EQ(both.out, "");

    // A queue whose marked defaults break a rule prints nothing until a job's options mend it.
    const std::string field = c.forcing.substr(0, c.forcing.find('='));
    // For StaplePosition=StapleDualPortrait this is "*DefaultStaplePosition: ", and the
    // replacement below puts StapleDualPortrait after it, up to but not including the newline. The
    // forced option keeps its old default, which is what breaks the rule.
    const std::string default_line = "*Default" + field + ": ";
    std::string broken = text;
    const std::size_t at = broken.find(default_line);
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, broken.find('\n', at) - at, default_line + c.forcing.substr(c.forcing.find('=') + 1));
    // Adding 100 gives the altered description a name of its own, such as model110.ppd beside
    // model10.ppd.
    const std::string broken_ppd = WriteDescription(folder, 100 + c.model, broken);
    const ProgramResult marked = run("", broken_ppd);
    EXPECT_EQ(marked.exit_code, 1);
    EXPECT_NE(marked.err.find("ERROR: the job's options break the option rules:"), std::string::npos) << marked.err;
    // A case on another model that gets this far must be one that Sorter=off mends; a new case
    // with a different forced option needs its own choice here.
    const ProgramResult mended = run(c.model == 10 ? "Collate=True" : "Sorter=off", broken_ppd);
    EXPECT_EQ(mended.exit_code, 0) << mended.err;
  }
}

}  // namespace
