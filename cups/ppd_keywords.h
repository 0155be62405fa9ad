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
//   True/False (`collate=`, a dialog's check box, and `noCollate`). On the models whose duplex is
//   the on/off field DuplexFlag, that field is written as "Duplex" too. The option model names
//   the choices by the same keywords (a test holds the two together), so lp -o, lpoptions -l and
//   tarken use one name for each.
// - Stapling is also reachable through IPP `finishings`: the description maps each finishings
//   value of the table below to a staple choice (`*cupsIPPFinishings`), and the filter applies
//   the same table to a job's `finishings`.
// - The print service's own options that meet a field's name in another case (`gamma`, for the
//   image filters' gamma correction, against the field Gamma) are the service's, never a field's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "options/job_options.h"
#include "options/option_model.h"

namespace tarken::cups {

inline constexpr std::string_view kNoTextChoice = "None";
inline constexpr std::string_view kCustomChoicePrefix = "Custom.";

struct StandardChoice {
  options::Field field;
  uint16_t value;
  const char* name;
};
inline constexpr StandardChoice kStandardChoices[] = {
    {options::Field::Duplex, 0, "None"},
    {options::Field::Duplex, 1, "DuplexNoTumble"},
    {options::Field::Duplex, 2, "DuplexTumble"},
    {options::Field::DuplexFlag, 0, "None"},
    {options::Field::DuplexFlag, 1, "DuplexNoTumble"},
    {options::Field::Collate, 0, "False"},
    {options::Field::Collate, 1, "True"},
};

// Choice names that other printer descriptions give a field's keyword and that the filter takes
// too: a driverless client's generated description sends ColorModel=RGB for colour.
inline constexpr StandardChoice kChoiceAliases[] = {
    {options::Field::ColorModel, 1, "RGB"},
};

// The IPP finishings values that staple, and the staple choice each one gives.
struct Finishing {
  int finishings;           // the IPP enum value
  const char* ipp_keyword;  // its IPP keyword, the choice's text in the description
  options::Field field;
  uint16_t value;
};
inline constexpr Finishing kFinishings[] = {
    {4, "staple", options::Field::StaplePosition, 1},
    {20, "staple-top-left", options::Field::StaplePosition, 1},
    {28, "staple-dual-left", options::Field::StaplePosition, 3},
    {29, "staple-dual-top", options::Field::StaplePosition, 4},
    {4, "staple", options::Field::Staple, 1},
    {20, "staple-top-left", options::Field::Staple, 1},
};

// The job option that carries IPP finishings values, a comma-separated list.
inline constexpr std::string_view kFinishingsOption = "finishings";

// The print service's own options whose names equal a field's in another case.
inline constexpr std::string_view kServiceOptions[] = {"gamma"};

// The text that the choice of a text option gives; nothing for "None".
std::optional<std::string> TextOfChoice(std::string_view choice);

// The field that the description's keyword, or a job option of that name, stands for: the
// table's field when the model describes it, else the field of that name in any case; null for
// neither, and for the print service's own options.
const options::Option* FindKeywordOption(const options::OptionModel& model, std::string_view keyword);

// The description's keyword for the choice: its standard name where the table has one, else its name.
std::string DescriptionChoiceKeyword(const options::Option& option, const options::Choice& choice);
// The standard choice of the field's value; null when the table has none.
const char* StandardChoiceName(options::Field field, uint16_t value);
// The value of a standard choice of the field or an alias of one, in any case; nothing when it is
// neither.
std::optional<uint16_t> StandardChoiceValue(options::Field field, std::string_view name);

}  // namespace tarken::cups
