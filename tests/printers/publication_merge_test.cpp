// SPDX-License-Identifier: Apache-2.0
// The field-by-field merge of a publication: what lpoptions changed since the command read the
// file survives and is taken into the record, unless the command changed that field too.
#include <gtest/gtest.h>

#include "printers/options_sync.h"

namespace {

using tarken::printers::MergeForPublication;
using tarken::printers::OptionValues;

TEST(PublicationMergeTest, LpoptionsChangesSurviveUnlessTheCommandChangedTheSameField) {
  struct Case {
    const char* what;
    OptionValues read, intended, now;
    OptionValues own;
    std::vector<std::string> taken;
  };
  const Case cases[] = {
      {"nothing changed meanwhile: the command's options",
       {{"Gamma", "1.4"}},
       {{"Gamma", "1.8"}},
       {{"Gamma", "1.4"}},
       {{"Gamma", "1.8"}},
       {}},
      {"another field added meanwhile survives",
       {},
       {{"Gamma", "1.8"}},
       {{"Seps", "None"}},
       {{"Gamma", "1.8"}, {"Seps", "None"}},
       {"Seps"}},
      {"another field removed meanwhile stays removed",
       {{"Seps", "None"}},
       {{"Gamma", "1.8"}, {"Seps", "None"}},
       {},
       {{"Gamma", "1.8"}},
       {"Seps"}},
      {"the same field changed meanwhile: the command's, written later",
       {{"Gamma", "1.4"}},
       {{"Gamma", "1.8"}},
       {{"Gamma", "2.6"}},
       {{"Gamma", "1.8"}},
       {}},
      {"the command removes what lpoptions changed", {{"Gamma", "1.4"}}, {}, {{"Gamma", "2.6"}}, {}, {}},
  };
  for (const Case& c : cases) {
    const auto publication = MergeForPublication({"Gamma", "Seps"}, c.read, c.intended, c.now);
    EXPECT_EQ(publication.own, c.own) << c.what;
    EXPECT_EQ(publication.taken, c.taken) << c.what;
  }
}

}  // namespace
