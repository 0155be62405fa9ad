// SPDX-License-Identifier: Apache-2.0
// What `tarken options show` and `tarken options list` print for a printer's stored record.
#pragma once

#include <span>
#include <string>

#include "options/job_options.h"
#include "options/option_model.h"
#include "printers/printer_opening.h"

namespace cli {

// Every option is named by its keyword (options/option_model.h); a field that another option's
// keyword hides is left out. A queue's description options that the record lacks (PageSize) come
// last, with the value its jobs get (`description`; empty for a local printer).

// `options show`: one NAME=VALUE line per field (a number signed, with a choice's name beside it:
// "ColorModel=1 (CMYK)"; a description option's choice: "PageSize=A4"), or with --json one flat
// object of each field's number or text (a description option's choice as a text). The password
// is masked.
std::string ShowOptions(const options::OptionModel& option_model, const options::JobOptions& record,
                        std::span<const tarken::printers::DescriptionValue> description, bool json);

// `options list`: one line per field as lpoptions -l prints it, the current value starred,
//   ColorModel/Color Model: Gray *CMYK (default CMYK)
// its choices in order by the names that options set takes, the stored value starred (a stored
// value that is no choice follows the choices as its number), then the model's default in
// parentheses; a number's range, a text's size or a reserved field in parentheses before them. With
// --json an array of objects with the field's name, label, kind, page, value, default and choices
// (each with its alias when it has one), a number's range and a text's size in bytes. A description
// option is a choice whose values are its choices' places; its default is the queue's.
std::string ListOptions(const options::OptionModel& option_model, const options::JobOptions& record,
                        std::span<const tarken::printers::DescriptionValue> description, bool json);

}  // namespace cli
