// SPDX-License-Identifier: Apache-2.0
// One case of the option rules for each copier model: a choice that forces another option's value,
// a value of that option which the choice forbids, the notice of the forced value, whether the
// two together are refused, and whether a print job's forbidden value gives way instead (a rule
// that forces the field and disables it on the page, so that a dialog's collate= never stops a
// stapled job). The command line's and the print service filter's tests of the rules
// walk the same cases, so that both front ends are held to one answer for each model.
#pragma once

#include <string>

namespace test_support {

struct OptionRuleCase {
  int model;
  std::string forcing;           // a choice that forces another option's value
  std::string conflicting;       // a value of that option which the choice forbids
  std::string settled;           // the notice of the forced value, empty when none is forced
  bool refused;                  // whether the two together are refused (a rule, not a coupling)
  bool yields_in_a_job = false;  // whether a print job's conflicting value gives way to the forced one
};

// Models 1 to 11, in order.
inline const OptionRuleCase kOptionRuleCases[] = {
    {1, "StaplePosition=1", "Collate=False", "", false},
    {2, "Staple=on", "Collate=False", "Collate=True, because Staple=on", false},
    {3, "Sorter=on", "Collate=False", "Collate=True, because Sorter=on", true},
    {4, "Sorter=on", "Collate=False", "Collate=True, because Sorter=on", true},
    {5, "StaplePosition=1", "Collate=False", "", false},
    {6, "Sorter=on", "Collate=False", "", false},
    {7, "StaplePosition=1", "Collate=False", "", false},
    {8, "Sorter=on", "Collate=False", "", false},
    {9, "StaplePosition=1", "Collate=False", "", false},
    {10, "StaplePosition=StapleOnePortrait", "Collate=False", "Collate=True, because StaplePosition=StapleOnePortrait",
     true, true},
    {11, "StaplePosition=1", "Collate=False", "", false},
};

}  // namespace test_support
