// How our printer descriptions spell the option model's values where the description's own rules
// differ from the model's names; the writer spells them so and the filter reads them back.
//
// - A text option is a custom option with one text parameter: its one fixed choice "None" gives
//   no text, a custom choice "Custom.TEXT" the text after the prefix.
// - An option whose keyword the description's rules reserve must use the standard choices:
//   "Duplex" is None, DuplexNoTumble or DuplexTumble (so that the print service's own sides=...
//   maps onto it). Those choices stand for the values of the table below; the option model names
//   the choices by the same keywords (a test holds the two together), so lp -o, lpoptions -l and
//   tarken use one name for each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "options/job_options.h"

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
};

// The text that the choice of a text option gives; nothing for "None".
std::optional<std::string> TextOfChoice(std::string_view choice);

// The standard choice of the field's value; null when the table has none.
const char* StandardChoiceName(options::Field field, uint16_t value);
// The value of a standard choice of the field, in any case; nothing when it is not one.
std::optional<uint16_t> StandardChoiceValue(options::Field field, std::string_view name);

}  // namespace tarken::cups
