// SPDX-License-Identifier: Apache-2.0
// How our printer descriptions spell the option model's fields and values where the description's
// own rules differ from the model's names; the writer spells them so and the filter reads them back.
//
// - A text option is a custom option with one text parameter: its one fixed choice "None" gives
//   no text, a custom choice "Custom.TEXT" the text after the prefix.
// - An option whose keyword the print service maps standard job attributes onto must use the
//   standard keyword and choices, so that a print dialog's or IPP's own attribute lands on it:
//   "Duplex" is None, DuplexNoTumble or DuplexTumble (the service maps `sides` onto it, and
//   pstops reads it to add the blank backs of duplexed copies); "Collate" is the Boolean
//   True/False (`collate=`, a dialog's check box, and `noCollate`). The field that such an
//   attribute sets on the model is written under the attribute's keyword (the option model's
//   keyword, from options/standard_attributes.h): on the models whose duplex is the on/off field
//   DuplexFlag, that field is "Duplex". The option tables hold
//   these keywords as the choices' standard keywords, which are their names, so lp -o,
//   lpoptions -l and tarken use one name for each; the names that other descriptions give a
//   choice are there too.
// - Stapling is also reachable through IPP `finishings`: the description maps each finishings
//   value that staples on the model (options/standard_attributes.h) to its staple choice
//   (`*cupsIPPFinishings`), and the filter reads a job's `finishings` from the same table.
// - The print service's own options that meet a field's name in another case (`gamma`, for the
//   image filters' gamma correction, against the field Gamma) are the service's, never a field's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "options/job_options.h"
#include "options/option_model.h"

namespace tarken::cups {

inline constexpr std::string_view kNoTextChoice = "None";
inline constexpr std::string_view kCustomChoicePrefix = "Custom.";

// The print service's own options whose names equal a field's in another case.
inline constexpr std::string_view kServiceOptions[] = {"gamma"};

// The text that the choice of a text option gives; nothing for "None".
std::optional<std::string> TextOfChoice(std::string_view choice);

// The field that the description's keyword, or a job option of that name, stands for, as the
// option model finds it (OptionModel::FindOption); null for none, and for the print service's own
// options.
const options::Option* FindKeywordOption(const options::OptionModel& option_model, std::string_view keyword);

// The value of the field's choice whose standard keyword, or name in other printer descriptions,
// is `name` in any case, on any model; nothing when there is none.
std::optional<uint16_t> StandardChoiceValue(options::Field field, std::string_view name);

}  // namespace tarken::cups
