// SPDX-License-Identifier: Apache-2.0
#include "cups/ppd_keywords.h"

#include <algorithm>

#include "host/printer_keywords.h"
#include "options/option_rules.h"
#include "options/standard_attributes.h"
#include "options/text_match.h"

namespace tarken::cups {

// Maps the words of a printer description or a job back to the option model: a text option's
// choice to its text, a keyword to its option, and a choice name to its number. Each lookup
// reports no match as an empty result, not an error.
std::optional<std::string> TextOfChoice(std::string_view choice) {
  if (choice == kNoTextChoice) return std::nullopt;
  // Only one prefix is removed, and after the test for "None", so "Custom.None" gives the text
  // "None".
  if (choice.starts_with(kCustomChoicePrefix)) choice.remove_prefix(kCustomChoicePrefix.size());
  return std::string(choice);
}

const options::Option* FindKeywordOption(const options::OptionModel& option_model, std::string_view keyword) {
  // Compared with case, unlike the search below: "gamma" stops here, while "Gamma" goes on to the
  // field.
  if (std::find(std::begin(kServiceOptions), std::end(kServiceOptions), keyword) != std::end(kServiceOptions)) {
    return nullptr;
  }
  for (const options::Option& option : option_model.options()) {
    if (host::IsDescriptionChoice(option) && options::SameInAnyCase(options::DescriptionKeyword(option), keyword)) {
      return &option;
    }
  }
  return option_model.FindOption(keyword);
}

std::optional<uint16_t> StandardChoiceValue(options::Field field, std::string_view name) {
  for (const options::OptionRule& rule : options::OptionRules()) {
    if (rule.field != field) continue;
    for (const options::ChoiceSpec& choice : rule.choices) {
      for (const options::ChoiceAlias& alias : choice.aliases) {
        // An older name is passed over, and the search goes on through the field's other aliases
        // and choices.
        if (alias.kind != options::AliasKind::kOlderName && options::SameInAnyCase(alias.name, name)) {
          return choice.value;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace tarken::cups
