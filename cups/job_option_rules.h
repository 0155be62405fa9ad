// SPDX-License-Identifier: Apache-2.0
// The option rules on a print service job: the queue's marked defaults make the job's starting
// record, and the job's standard attributes and own options are the change, settled or refused as
// a print job's choices are (options/standard_attributes.h: its own options as `tarken options set`
// settles or refuses them, a standard attribute's choice of a forced field giving way to the rule).
// A job whose record still breaks a rule
// (defaults that break one, marked with lpadmin) is refused, so that no ticket asks the copier for
// what its pages forbid.
#pragma once

#include <string>
#include <vector>

#include "cups/filter_job.h"
#include "options/job_options.h"

namespace tarken::cups {

// Applies the marked defaults, then the job's options with the rules, to `record`. Returns the
// settled values, one line each, for the print service's log. Throws FilterError naming every bad
// option or refused combination.
std::vector<std::string> SettleJobOptions(int model, const std::vector<MarkedDefault>& marked, const FilterJob& job,
                                          options::JobOptions& record);

}  // namespace tarken::cups
