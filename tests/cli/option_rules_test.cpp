// SPDX-License-Identifier: Apache-2.0
// The option rules on every path of the command line, on each of the eleven models: options set and
// reset settle or refuse, import refuses a record that breaks a rule unless --raw, print -o
// settles or refuses for its jobs only, and options check and show report a stored record that
// breaks a rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/option_rule_cases.h"
#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"

namespace {

using test_support::OptionRuleCase;
using test_support::ProgramResult;

// Each rule case works on its own printer, named from the model number (model 10 gives "Copier
// 10"), so options stored for one model do not carry over into the next turn of a loop. Add has to
// run before On, since On names that printer in each command.
class OptionRulesTest : public test_support::TarkenStoreTest {
 protected:
  // Takes the arguments by value because the printer choice goes in front of the subcommand:
  // {"options", "show"} for model 10 runs as --printer "Copier 10" options show.
  ProgramResult On(const OptionRuleCase& c, std::vector<std::string> arguments, const std::string& input = {}) {
    arguments.insert(arguments.begin(), {"--printer", Printer(c)});
    return Tarken(arguments, input);
  }
  static std::string Printer(const OptionRuleCase& c) { return "Copier " + std::to_string(c.model); }
  // A failed ASSERT leaves only this helper, not the calling test, so the loop would go on and its
  // later checks would fail too.
  void Add(const OptionRuleCase& c) {
    ASSERT_EQ(Tarken({"printers", "add", Printer(c), "--model", std::to_string(c.model)}).exit_code, 0);
  }
  std::string Shown(const OptionRuleCase& c) { return On(c, {"options", "show"}).out; }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(OptionRulesTest, SetSettlesOrRefusesAsTheTrayPageDoes) {
  for (const OptionRuleCase& c : test_support::kOptionRuleCases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    Add(c);
    // Both options go in one command, so the rule has to judge the pair and cannot settle one of
    // them silently.
    const ProgramResult both = On(c, {"options", "set", c.forcing, c.conflicting});
    if (c.refused) {
      EXPECT_EQ(both.exit_code, 2);
      EXPECT_TRUE(Has(both.err, c.forcing + " and " + c.conflicting + " cannot be chosen together (the Tray page: "))
          << both.err;
      EXPECT_TRUE(Has(both.err, "nothing was stored"));
      // A settlement stored despite the refusal would show here as Collate=1.
      EXPECT_TRUE(Has(Shown(c), "Collate=0 (False)")) << "nothing stored";
    } else {
      EXPECT_EQ(both.exit_code, 0) << both.err;
      EXPECT_EQ(both.err, "") << "the page lets the user choose both";
      // The accepted pair was stored, so it is cleared to let the next step start from the same
      // state as after a refusal.
      ASSERT_EQ(On(c, {"options", "reset"}).exit_code, 0);
    }
    // With the forcing option alone, the command may change the other option instead of refusing.
    // An empty c.settled means that nothing has to change, and the rest of the turn does not
    // apply.
    const ProgramResult alone = On(c, {"options", "set", c.forcing});
    EXPECT_EQ(alone.exit_code, 0) << alone.err;
    if (c.settled.empty()) {
      EXPECT_EQ(alone.err, "");
      EXPECT_TRUE(Has(Shown(c), "Collate=0 (False)"));
      continue;
    }
    EXPECT_TRUE(Has(alone.err, "tarken: set " + c.settled + " (the Tray page: ")) << alone.err;
    EXPECT_TRUE(Has(Shown(c), "Collate=1 (True)"));
    // The forced option given another value afterwards.
    const ProgramResult later = On(c, {"options", "set", c.conflicting});
    // The case table does not hold the answer to this later set, so it is chosen by model number.
    // A model added to the table falls into the last branch unless it gets its own.
    if (c.model == 10) {
      EXPECT_EQ(later.exit_code, 2) << "the page disables Collate while a staple position stands";
    } else if (c.model == 2) {
      EXPECT_EQ(later.exit_code, 0) << later.err;
      EXPECT_EQ(later.err, "") << "the page checks Collate once and lets it be unchecked";
    } else {
      EXPECT_EQ(later.exit_code, 0) << later.err;
      EXPECT_TRUE(Has(later.err, "tarken: set Sorter=off, because Collate=False")) << later.err;
    }
    // Model 10 refused the set above, so its staple position still stands and the reset meets the
    // same refusal, exit code 2; the others give 0.
    EXPECT_EQ(On(c, {"options", "reset", "Collate"}).exit_code, later.exit_code) << "reset names the field too";
  }
}

TEST_F(OptionRulesTest, ABrokenRecordIsRefusedByImportAndPrintAndReportedByCheckAndShow) {
  const std::string document = "%!PS-Adobe-3.0\n%%EndComments\nshowpage\n";
  for (const OptionRuleCase& c : test_support::kOptionRuleCases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    Add(c);
    // A record that breaks the rule, as --raw stores it.
    ProgramResult raw = On(c, {"options", "set", "--raw", c.forcing, c.conflicting});
    ASSERT_EQ(raw.exit_code, 0) << raw.err;
    // Comparing with c.refused checks both directions: the warning appears for models that have
    // the rule and is absent for the others.
    EXPECT_EQ(Has(raw.err, "tarken: warning: the stored options break a rule: " + c.forcing + " with " + c.conflicting),
              c.refused)
        << raw.err;
    // These bytes are imported twice below and compared with the final export, so a wrong size
    // stops the test here.
    const std::string record = On(c, {"options", "export", "-"}).out;
    ASSERT_EQ(record.size(), 280u);

    const ProgramResult check = On(c, {"options", "check"});
    const ProgramResult show = On(c, {"options", "show"});
    const ProgramResult printed = On(c, {"print", "--output", "-"}, document);
    // Import runs last of the four because it is the one that could replace the stored record the
    // other three look at.
    const ProgramResult imported = On(c, {"options", "import", "-"}, record);
    if (!c.refused) {
      EXPECT_EQ(check.exit_code, 0) << check.out;
      EXPECT_EQ(check.out, "the stored options keep every option rule\n");
      EXPECT_EQ(show.err, "");
      EXPECT_EQ(printed.exit_code, 0) << printed.err;
      EXPECT_EQ(imported.exit_code, 0) << imported.err;
      continue;
    }
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_TRUE(Has(check.out,
                    "the stored options break a rule: " + c.forcing + " with " + c.conflicting + " (the Tray page: "))
        << check.out;
    // Showing a broken record still succeeds and only warns on standard error; check is the
    // command whose exit code tells.
    EXPECT_EQ(show.exit_code, 0);
    EXPECT_TRUE(Has(show.err, "warning: the stored options break a rule")) << show.err;
    EXPECT_EQ(printed.exit_code, 2);
    EXPECT_TRUE(Has(printed.err, "the job's options break the option rules:")) << printed.err;
    // The job would have gone to standard output, so empty output means the refusal came before
    // the first byte was written.
    EXPECT_EQ(printed.out, "") << "nothing printed";
    EXPECT_EQ(imported.exit_code, 2);
    EXPECT_TRUE(Has(imported.err, "nothing was stored (options import --raw stores it as it is)")) << imported.err;

    // print -o mends the record for its job only; the store keeps what it had.
    const std::string mend = c.model == 10 ? "Collate=True" : "Sorter=off";
    const ProgramResult mended = On(c, {"print", "--output", "-", "-o", mend}, document);
    EXPECT_EQ(mended.exit_code, 0) << mended.err;
    EXPECT_EQ(On(c, {"options", "check"}).exit_code, 1);

    // With the broken record cleared, the job's own -o is the only source of a conflict in the
    // next two prints.
    ASSERT_EQ(On(c, {"options", "reset"}).exit_code, 0);
    const ProgramResult job = On(c, {"print", "--output", "-", "-o", c.forcing}, document);
    EXPECT_EQ(job.exit_code, 0) << job.err;
    EXPECT_TRUE(Has(job.err, "tarken: this job: " + c.settled)) << job.err;
    const ProgramResult refused = On(c, {"print", "--output", "-", "-o", c.forcing, "-o", c.conflicting}, document);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_TRUE(Has(refused.err, "cannot be chosen together")) << refused.err;

    // The store was reset above, so the matching export below can only come from this import.
    const ProgramResult forced = On(c, {"options", "import", "--raw", "-"}, record);
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_TRUE(Has(forced.err, "warning: the stored options break a rule")) << forced.err;
    EXPECT_EQ(On(c, {"options", "export", "-"}).out, record) << "stored as it is";
  }
}

}  // namespace
