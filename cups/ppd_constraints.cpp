// SPDX-License-Identifier: Apache-2.0
#include "cups/ppd_constraints.h"

#include <string>

#include "cups/ppd_keywords.h"
#include "options/option_constraints.h"

namespace tarken::cups {
namespace {

// Turns each rule of the form "this choice forces that value" into pairs of choices that exclude
// each other, and writes each pair twice with the two sides swapped.
void WriteConstraint(std::ostream& out, const options::Option& a, const std::string& a_choice, const options::Option& b,
                     const std::string& b_choice) {
  out << "*UIConstraints: *" << a.keyword << " " << a_choice << " *" << b.keyword << " " << b_choice << "\n";
}

}  // namespace

void WriteOptionConstraints(std::ostream& out, const options::OptionModel& option_model) {
  for (const options::OptionConstraint& row : options::ModelConstraints(option_model.model())) {
    const options::Option& forcing = option_model.Get(row.field);
    const options::Option& forced = option_model.Get(row.forced_field);
    // Both options must be described as choices, or a line would name a keyword or choice that the
    // description does not offer.
    if (!row.always_holds() || !options::IsDescribedChoice(forcing) || !options::IsDescribedChoice(forced)) continue;
    for (const options::Choice& forcing_choice : forcing.choices) {
      if (!row.Forces(forcing_choice.value)) continue;
      for (const options::Choice& forbidden : forced.choices) {
        // The forced value is the one choice left allowed. With three choices in the forced
        // option, one forcing choice forbids two, which gives four lines.
        if (forbidden.value == row.forced_value) continue;
        const std::string& a = forcing_choice.name;
        const std::string& b = forbidden.name;
        WriteConstraint(out, forcing, a, forced, b);
        WriteConstraint(out, forced, b, forcing, a);
      }
    }
  }
}

}  // namespace tarken::cups
