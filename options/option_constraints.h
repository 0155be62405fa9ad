// SPDX-License-Identifier: Apache-2.0
// The Tray page's rules between options, as data beside the option model: which choice forces
// which value of another field, one table per copier model, each row naming the page behaviour it
// stands for. Every path that changes options (options set and import, print -o, the print
// service's filter, the printer description) applies the same rows through the functions here.
//
// A row reads: while `field` holds a value that `test` and `value` pick, `forced_field` holds
// `forced_value`. How a change is treated:
//
//   - the forcing field is chosen (named by the change), the forced one is not: settled, as the
//     page settles it: the forced value is written and a notice says so;
//   - the forced field is given another value while the forcing choice stands: `other_way` says
//     what the page does: kRefused (the page disables the box: the change is refused, naming both
//     options and the rule), kReleases (the page clears the forcing box: it is set to
//     `released_value`, with a notice), kAllowed (a coupling: the page checks the box once, when the
//     choice is made, and lets the user change it afterwards);
//   - both are named with values that break the row: refused, unless the row is a coupling;
//   - neither is named and the record already breaks the row: the record is reported (options
//     check, options show), and a job is refused.
//
// Couplings (kAllowed) hold only at the moment of the choice: no stored record breaks them, and
// the printer description does not constrain them.
//
// Stateless, like the option model.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "options/job_options.h"
#include "options/model_set.h"
#include "options/option_model.h"

namespace options {

enum class ForcingTest { kIs, kIsNot };
enum class OtherWay { kRefused, kReleases, kAllowed };

struct OptionConstraint {
  Field field;
  ForcingTest test;
  uint16_t value;
  Field forced_field;
  uint16_t forced_value;
  OtherWay other_way;
  uint16_t released_value;     // kReleases: the value that the forcing field takes
  const char* page_behaviour;  // what the Tray page does, as its user sees it

  constexpr bool always_holds() const { return other_way != OtherWay::kAllowed; }
  constexpr bool Forces(uint16_t field_value) const {
    return test == ForcingTest::kIs ? field_value == value : field_value != value;
  }
  bool Forces(const JobOptions& record) const { return Forces(Word(record, field)); }
  bool HeldBy(const JobOptions& record) const { return Word(record, forced_field) == forced_value; }
};

// The model's rows, in the order they apply; empty for a model whose pages force nothing (and for
// a number outside 1 to 11).
std::span<const OptionConstraint> ModelConstraints(int model);

// What applying the rows to a change did.
struct ConstraintOutcome {
  std::vector<std::string> notices;   // the values settled, one line each
  std::vector<std::string> refusals;  // the combinations refused, one line each
};

// Applies the model's rows to a record that a change took from `before` to `after` by assigning
// the fields in `named`. Settles `after` in place; when anything is refused, `after` is left as
// the change made it and the outcome lists every refusal.
ConstraintOutcome SettleConstraints(const OptionModel& option_model, const JobOptions& before, JobOptions& after,
                                    std::span<const Field> named);

// Writes the forced value of every row that the record breaks whose forced field is among
// `yielding` (values that give way to the rules, as a print job's standard attributes do), and
// returns a notice for each, as a settled change reads.
std::vector<std::string> SettleFieldsThatYield(const OptionModel& option_model, JobOptions& record,
                                               std::span<const Field> yielding);

// Throws OptionError listing every refusal, one a line, when there is any.
void ThrowIfRefused(const ConstraintOutcome& outcome);

// Parses and applies the assignments (OptionModel::ApplyAssignments), then the rows to the fields
// they name. Returns the notices; throws OptionError naming every bad assignment, or every refused
// combination, and the record is then untouched. Raw assignments skip the rows.
std::vector<std::string> ApplyAssignmentsWithConstraints(const OptionModel& option_model, JobOptions& record,
                                                         std::span<const std::string> assignments, ParseMode mode);

// The rows that the record breaks, one line each naming both options, their values and the rule;
// empty when it breaks none. Couplings are never broken.
std::vector<std::string> BrokenConstraints(const OptionModel& option_model, const JobOptions& record);

// Throws OptionError listing the broken rows, with `what` as the first line, when the record
// breaks any.
void RequireConstraintsHeld(const OptionModel& option_model, const JobOptions& record, const std::string& what);

}  // namespace options
