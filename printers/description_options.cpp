// SPDX-License-Identifier: Apache-2.0
#include "printers/description_options.h"

#include <algorithm>

#include "host/printer_keywords.h"
#include "options/text_match.h"

namespace tarken::printers {
namespace {

// Keeps a table of printer description options, with PageSize filled from the host's paper sizes,
// and looks names up in it in any case. FindDescriptionOption searches the table and
// FindDescriptionChoice one option's choices, while NoSuchChoice words the error for a name that
// was not found.
std::vector<std::string> PaperSizes() {
  std::vector<std::string> names;
  for (const host::PaperSize& size : host::kPaperSizes) names.emplace_back(size.name);
  return names;
}

}  // namespace

std::span<const DescriptionOption> DescriptionOptions() {
  // Built at the first call and kept until the program ends, so the span and the pointers into it
  // stay valid.
  static const DescriptionOption kOptions[] = {
      {"PageSize", "Media Size", "media", PaperSizes(), host::kPaperSizes[0].name},
  };
  return kOptions;
}

const DescriptionOption* FindDescriptionOption(std::string_view keyword) {
  for (const DescriptionOption& option : DescriptionOptions()) {
    if (options::SameInAnyCase(option.keyword, keyword)) return &option;
  }
  return nullptr;
}

std::optional<std::string> FindDescriptionChoice(const DescriptionOption& option, std::string_view name) {
  const auto found = std::find_if(option.choices.begin(), option.choices.end(),
                                  [&](const std::string& choice) { return options::SameInAnyCase(choice, name); });
  if (found == option.choices.end()) return std::nullopt;
  // The table's spelling, not the caller's: "a4" gives "A4".
  return *found;
}

std::string NoSuchChoice(const DescriptionOption& option, std::string_view name) {
  std::string message = std::string(option.keyword) + " has no choice '" + std::string(name) + "' (its choices:";
  for (const std::string& choice : option.choices) message += " " + choice;
  return message + ")";
}

}  // namespace tarken::printers
