// SPDX-License-Identifier: Apache-2.0
#include "cups/job_option_rules.h"

#include "options/option_constraints.h"
#include "options/option_model.h"
#include "options/standard_attributes.h"

namespace tarken::cups {

// Builds a job's option record in two layers, the queue's marked defaults first and the job's
// choices over them, then checks the result against the option rules. An OptionError from these
// steps leaves as a FilterError with the same text.
std::vector<std::string> SettleJobOptions(int model, const std::vector<MarkedDefault>& marked, const FilterJob& job,
                                          options::JobOptions& record) {
  const options::OptionModel option_model(model);
  const JobChoices choices = SortJobChoices(model, marked, job.options, job.user);
  try {
    option_model.ApplyAssignments(record, choices.marked, options::ParseMode::kChecked);
    std::vector<std::string> notices = options::ApplyJobChoices(option_model, record, choices.standard, choices.own);
    // The record is already changed when this throws, so a caller that catches the error holds a
    // record that breaks a rule.
    options::RequireConstraintsHeld(option_model, record, "the job's options break the option rules:");
    return notices;
  } catch (const options::OptionError& error) {
    throw FilterError(error.what());
  }
}

}  // namespace tarken::cups
