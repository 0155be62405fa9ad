// SPDX-License-Identifier: Apache-2.0
// A queue's record and the options that stand for it in the print service, named by the printer
// description's keywords (options::Option::keyword), as lp -o, lpoptions and the filter name them.
//
// The record is derived as lp derives a job's options:
//
//   record = the model's first-time defaults
//            <- the queue description's defaults (the administrator's, lpadmin -o)
//            <- the machine's options for the queue (the machine's lpoptions file)
//            <- the user's own options for the queue (any tarken field but the password)
//            <- the password, which only the store holds
//
// and the user's own options are the fields whose value differs from the queue's defaults (the
// first three lines), by keyword, never the password.
#pragma once

#include <map>
#include <string>

#include "cups/print_service.h"
#include "options/job_options.h"
#include "options/option_model.h"
#include "printers/lpoptions_file.h"

namespace tarken::printers {

// Option values by keyword: the user's own options, or a record's values as options list names them.
using OptionValues = std::map<std::string, std::string>;

// Whether the field travels as one of the user's own options: every one but the password and the
// record's own tag.
bool Travels(const options::Option& option);

// The travelling field that an option of the print service names (by keyword, or by the field's
// own name), as the filter reads it; null for any other option.
const options::Option* TravellingOption(const options::OptionModel& option_model, const std::string& name);

// Applies the print service's value to the field; a value that the model does not take is left
// out with a warning on standard error that names `source`.
void ApplyServiceValue(const options::OptionModel& option_model, options::JobOptions& record,
                       const options::Option& option, const std::string& value, const std::string& source);

// The source that a warning of ApplyServiceValue names for the user's own options for the queue.
std::string OwnOptionsSource(const std::string& queue);

// Sets the field to its value in `from`.
void CopyField(options::JobOptions& record, const options::Option& option, const options::JobOptions& from);

// The record before the user's own options (above).
options::JobOptions QueueDefaults(const cups::ServiceQueue& queue, const NamedValues& machine_options);

// Each travelling field's value by keyword, as options list names it.
OptionValues ValueNames(const options::OptionModel& option_model, const options::JobOptions& record);

// The record's options that differ from the defaults, by keyword (never the password).
OptionValues OwnOptions(const options::OptionModel& option_model, const options::JobOptions& defaults,
                        const options::JobOptions& record);

// The user's own options among the options of the queue's line, by keyword: the travelling fields
// and the description's own options (description_options.h); a keyword spelling comes before the
// field's name, and the print service's other options are left out.
OptionValues ManagedOptions(const options::OptionModel& option_model, const NamedValues& line_options);

// Whether the option of the queue's line is one that ManagedOptions takes.
bool IsManaged(const options::OptionModel& option_model, const std::string& name);

}  // namespace tarken::printers
