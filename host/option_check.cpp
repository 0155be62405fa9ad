// SPDX-License-Identifier: Apache-2.0
#include "host/option_check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "abi/option_array.h"
#include "options/job_options.h"

namespace tarken::host {
namespace {

using Choices = std::map<uint16_t, uint16_t>;  // keyword id to the option chosen

// Takes one snapshot of the answers of `chosen`, so the checks below all see the same choices; a
// keyword id listed twice keeps its later answer.
Choices ChosenOptions(const PrinterKeywords& keywords, const std::function<uint32_t(const PrinterKeyword&)>& chosen) {
  Choices choices;
  for (const PrinterKeyword& keyword : keywords.keywords) {
    const uint32_t option = chosen(keyword);
    // The range is tested on all 32 bits before the cast: with 3 options, 65537 gives 0, where
    // casting first would give option 1.
    choices[keyword.id] = option < keyword.options.size() ? static_cast<uint16_t>(option) : 0;
  }
  return choices;
}

// A keyword missing from the map matches no option, not even 0, so a constraint that names it is
// not violated.
bool Chosen(const Choices& choices, uint16_t keyword, uint16_t option) {
  const auto found = choices.find(keyword);
  return found != choices.end() && found->second == option;
}

bool Violated(const Choices& choices, const OptionConstraint& constraint) {
  return Chosen(choices, constraint.keyword1, constraint.option1) &&
         Chosen(choices, constraint.keyword2, constraint.option2);
}

// Whether the keyword's option conflicts with an option chosen for another keyword.
bool ConflictsWithChosen(const PrinterKeywords& keywords, const Choices& choices, uint16_t keyword, uint16_t option) {
  // The keyword may stand on either side of a constraint, so both sides are tried against the
  // other side's choice.
  for (const OptionConstraint& constraint : keywords.constraints) {
    if (constraint.keyword1 == keyword && constraint.option1 == option &&
        Chosen(choices, constraint.keyword2, constraint.option2)) {
      return true;
    }
    if (constraint.keyword2 == keyword && constraint.option2 == option &&
        Chosen(choices, constraint.keyword1, constraint.option1)) {
      return true;
    }
  }
  return false;
}

// The order of the constraints decides which conflict is reported. The pointer goes into
// `keywords` and is valid only while that list stays unchanged.
const OptionConstraint* FirstViolated(const PrinterKeywords& keywords, const Choices& choices) {
  for (const OptionConstraint& constraint : keywords.constraints) {
    if (Violated(choices, constraint)) return &constraint;
  }
  return nullptr;
}

// The keyword's first option that conflicts with nothing else chosen; none when every one does.
std::optional<uint16_t> ResolvingOption(const PrinterKeywords& keywords, const Choices& choices, uint16_t keyword) {
  const PrinterKeyword* described = FindKeyword(keywords, keyword);
  const std::size_t options = described != nullptr ? described->options.size() : 0;
  for (std::size_t option = 0; option < options; ++option) {
    if (!ConflictsWithChosen(keywords, choices, keyword, static_cast<uint16_t>(option))) {
      return static_cast<uint16_t>(option);
    }
  }
  return std::nullopt;
}

}  // namespace

OptionCheck CheckOptions(const PrinterKeywords& keywords,
                         const std::function<uint32_t(const PrinterKeyword& keyword)>& chosen) {
  const Choices now = ChosenOptions(keywords, chosen);
  Choices after = now;
  OptionCheck check;
  if (const OptionConstraint* violated = FirstViolated(keywords, now)) check.conflict = *violated;
  // An option that conflicts with nothing chosen breaks no constraint that was kept, so each change
  // mends at least the constraint it was made for; a keyword tried once more would only go round.
  std::vector<uint16_t> tried;
  for (const OptionConstraint* violated = FirstViolated(keywords, after); violated != nullptr;
       violated = FirstViolated(keywords, after)) {
    const uint16_t keyword = violated->keyword2;
    if (std::find(tried.begin(), tried.end(), keyword) != tried.end()) break;
    tried.push_back(keyword);
    const std::optional<uint16_t> option = ResolvingOption(keywords, after, keyword);
    if (!option) continue;
    after[keyword] = *option;
    check.changes.push_back({keyword, *option});
  }
  const uint32_t count = option_array::EntryCount(keywords.count_a, keywords.count_b);
  for (uint32_t entry = 0; entry < count; ++entry) {
    const uint16_t keyword = *option_array::EntryKeyword(entry, keywords.count_a, keywords.count_b);
    const auto option_now = now.find(keyword);
    const auto option_after = after.find(keyword);
    check.entries.push_back(option_array::MakeEntry(option_now == now.end() ? 0 : option_now->second,
                                                    option_after == after.end() ? 0 : option_after->second));
  }
  return check;
}

namespace {

options::JobOptions RecordOf(PrinterSettings& settings) {
  options::JobOptions record;
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    record.SetSlot(i, settings.Get(static_cast<uint16_t>(options::kFirstSlotKey + i)));
  }
  return record;
}

}  // namespace

uint32_t ChosenOption(PrinterSettings& settings, const PrinterKeyword& keyword) {
  if (!keyword.field) return settings.Get(keyword.id);
  const uint16_t value = options::Word(RecordOf(settings), *keyword.field);
  // With values 1, 4 and 9, a field holding 4 gives option 1, and one holding 5 gives 3, one past
  // the last index.
  for (std::size_t option = 0; option < keyword.values.size(); ++option) {
    if (keyword.values[option] == value) return static_cast<uint32_t>(option);
  }
  return static_cast<uint32_t>(keyword.values.size());
}

void ChooseOption(PrinterSettings& settings, const PrinterKeyword& keyword, uint16_t option) {
  if (!keyword.field) {
    settings.Set(keyword.id, option);
    return;
  }
  // An option without a value leaves the settings untouched. This guard covers keywords with a
  // field only; the branch above stores any number.
  if (option >= keyword.values.size()) return;
  const options::JobOptions before = RecordOf(settings);
  // The word is set in a copy of the whole record, so the other fields keep their values and the
  // two records can be compared.
  options::JobOptions after = before;
  options::SetWord(after, *keyword.field, keyword.values[option]);
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    // Only slots that the new word changed are written, so choosing the current option again sets
    // nothing.
    if (after.Slot(i) != before.Slot(i)) settings.Set(static_cast<uint16_t>(options::kFirstSlotKey + i), after.Slot(i));
  }
}

}  // namespace tarken::host
