#include "cups/ppd_keywords.h"

#include "options/text_match.h"

namespace tarken::cups {

std::optional<std::string> TextOfChoice(std::string_view choice) {
  if (choice == kNoTextChoice) return std::nullopt;
  if (choice.starts_with(kCustomChoicePrefix)) choice.remove_prefix(kCustomChoicePrefix.size());
  return std::string(choice);
}

const char* StandardChoiceName(options::Field field, uint16_t value) {
  for (const StandardChoice& choice : kStandardChoices) {
    if (choice.field == field && choice.value == value) return choice.name;
  }
  return nullptr;
}

std::optional<uint16_t> StandardChoiceValue(options::Field field, std::string_view name) {
  for (const StandardChoice& choice : kStandardChoices) {
    if (choice.field == field && options::SameInAnyCase(choice.name, name)) return choice.value;
  }
  return std::nullopt;
}

}  // namespace tarken::cups
