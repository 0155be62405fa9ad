// SPDX-License-Identifier: Apache-2.0
// A copier printer's defaults of its options: the vendor attributes' NAME-default driver
// attributes, and the defaults of the standard attributes that PAPPL keeps in the printer's driver
// data (print-color-mode, sides, output-bin, media-type; the others have no printer default, and a
// job without them keeps the model's). The web page (web_defaults.h) and Set-Printer-Attributes
// (ipp_defaults.h) change them the same way: a change is checked whole, every value as a job's
// would be (ipp_options.h) and the defaults that would result against the option rules
// (options/option_constraints.h), since every later job would be refused under them, and stored
// only when all of it is good.
#pragma once

#include <pappl/pappl.h>

#include <string>
#include <string_view>
#include <vector>

#include "printer_app/app_context.h"
#include "printer_app/ipp_options.h"

namespace tarken::printer_app {

// Whether PAPPL keeps a printer default of the standard attribute.
bool HasPrinterDefault(std::string_view standard_name);
// Who stores a standard attribute's printer default that Set-Printer-Attributes gives as NAME-default:
// PAPPL (print-color-mode-default), the application, since PAPPL refuses it (sides-default,
// output-bin-default), or nobody, as IPP has no such printer attribute (media-type's default is a
// member of PAPPL's media-col-default).
enum class IppDefault { kNone, kPappl, kApplication };
IppDefault IppDefaultOf(std::string_view standard_name);
// The keyword of a value that PAPPL keeps for the attribute besides the table's, which sets nothing
// of the record: print-color-mode's "auto", the copier's own colour settings. Null for none.
const char* UnsetKeyword(std::string_view standard_name);

// The printer's defaults now: the vendor attributes' values (a choice's keyword where the stored
// value is one of its spellings) and the standard attributes' keywords.
IppChoices CurrentDefaults(const IppOptions& ipp, pappl_printer_t* printer);

// What stands against a printer's defaults.
struct DefaultsCheck {
  std::vector<std::string> bad;  // the IPP names of the attributes whose values are bad
  bool breaks_rule = false;      // the values are good, but together they break an option rule
  std::string message;           // every bad value with its attribute's choices, one a line, or the rule

  bool good() const { return message.empty(); }
};

// Checks `wanted` as the printer's defaults (its present defaults with a change over them).
DefaultsCheck CheckDefaults(AppContext& context, const IppOptions& ipp, const IppChoices& wanted);

// Stores a change of the defaults (the values it gives; the others stay as they are), all of it or
// nothing: false when PAPPL refuses it.
bool StoreDefaults(pappl_printer_t* printer, const IppChoices& change);

// The defaults with the change over them.
IppChoices WithChange(IppChoices defaults, const IppChoices& change);

}  // namespace tarken::printer_app
