// SPDX-License-Identifier: Apache-2.0
// The options of a queue's printer description that are no field of the option record: the paper
// size, PageSize, whose choices are the description's paper sizes. For a queue the user's value is
// kept where lp keeps it, in the user's own options for the queue (lpoptions), and a job asks for
// it as the standard job attribute `media`; a local printer has none (the record has no paper
// size). tarken's descriptions offer no Resolution; a row here would add one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarken::printers {

struct DescriptionOption {
  std::string_view keyword;        // "PageSize"
  std::string_view label;          // as lpoptions -l shows it
  std::string_view job_attribute;  // the standard job attribute a job asks for it with
  std::vector<std::string> choices;
  std::string_view default_choice;  // the description's when a queue gives none
};

std::span<const DescriptionOption> DescriptionOptions();

// The option of that keyword in any case; null for none.
const DescriptionOption* FindDescriptionOption(std::string_view keyword);

// The choice of that name in any case, as the description spells it; nothing when the option
// has none of that name.
std::optional<std::string> FindDescriptionChoice(const DescriptionOption& option, std::string_view name);

// "PageSize has no choice 'B9' (its choices: Letter Legal Tabloid A4 A3)".
std::string NoSuchChoice(const DescriptionOption& option, std::string_view name);

}  // namespace tarken::printers
