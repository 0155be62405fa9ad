// SPDX-License-Identifier: Apache-2.0
// The option rules in a printer description: each rule that always holds (options/
// option_constraints.h) as `*UIConstraints` lines, one for every forcing choice with every choice
// of the forced option that it forbids, in both directions, so that print dialogs grey out the
// forbidden choice whichever option the user picks first and the print service's conflict
// resolver (cupsResolveConflicts) finds the way out. Couplings, which the pages let the user undo,
// are not constraints.
#pragma once

#include <ostream>

#include "options/option_model.h"

namespace tarken::cups {

// Writes the model's constraints between the options that the description holds as PickOne options
// (options::IsDescribedChoice).
void WriteOptionConstraints(std::ostream& out, const options::OptionModel& option_model);

}  // namespace tarken::cups
