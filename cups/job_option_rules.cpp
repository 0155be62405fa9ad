// SPDX-License-Identifier: Apache-2.0
#include "cups/job_option_rules.h"

#include "options/option_constraints.h"
#include "options/option_model.h"

namespace tarken::cups {

// Builds two records from the same start, one with the marked defaults alone and one with the
// job's options on top, and lets the option rules settle the difference. JobAssignments supplies
// the assignments for both, and an OptionError from any step leaves as a FilterError.
std::vector<std::string> SettleJobOptions(int model, const std::vector<MarkedDefault>& marked, const FilterJob& job,
                                          options::JobOptions& record) {
  const options::OptionModel option_model(model);
  try {
    options::JobOptions before = record;
    option_model.ApplyAssignments(before, JobAssignments(model, marked, "", job.user), options::ParseMode::kChecked);
    option_model.ApplyAssignments(record, JobAssignments(model, marked, job.options, job.user),
                                  options::ParseMode::kChecked);
    // The fields that the job's own options name are the change.
    std::vector<options::Field> named;
    // With no marks passed, the queue's defaults do not count as changes; the finishings' staple
    // choices and the owner do, even an owner taken from the user's name.
    for (const std::string& assignment : JobAssignments(model, {}, job.options, job.user)) {
      named.push_back(option_model.ParseAssignment(assignment, options::ParseMode::kChecked).field);
    }
    options::ConstraintOutcome outcome = options::SettleConstraints(option_model, before, record, named);
    options::ThrowIfRefused(outcome);
    options::RequireConstraintsHeld(option_model, record, "the job's options break the option rules:");
    return std::move(outcome.notices);
  } catch (const options::OptionError& error) {
    throw FilterError(error.what());
  }
}

}  // namespace tarken::cups
