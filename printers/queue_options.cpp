// SPDX-License-Identifier: Apache-2.0
#include "printers/queue_options.h"

#include <iostream>

#include "cups/ppd_keywords.h"
#include "printers/description_options.h"

namespace tarken::printers {

using options::JobOptions;

// Converts between the print service's named options and a job record. QueueDefaults lays service
// values over the model's first-time defaults through TravellingOption and ApplyServiceValue;
// OwnOptions names what a record changes against such defaults, and ManagedOptions picks the
// user's entries out of a queue's line. This predicate is the gate in both directions, but
// ApplyServiceValue and CopyField do not consult it, so their callers must choose the field.
bool Travels(const options::Option& option) {
  return option.field != options::Field::Password && option.kind != options::OptionKind::kReserved;
}

const options::Option* TravellingOption(const options::OptionModel& option_model, const std::string& name) {
  const options::Option* option = cups::FindKeywordOption(option_model, name);
  return option != nullptr && Travels(*option) ? option : nullptr;
}

void ApplyServiceValue(const options::OptionModel& option_model, JobOptions& record, const options::Option& option,
                       const std::string& value, const std::string& source) {
  std::string given = value;
  if (option.kind == options::OptionKind::kText) {
    // The description's "None" gives no text: the field keeps the model's default, as in the filter.
    const std::optional<std::string> text = cups::TextOfChoice(value);
    // The record stays as it came in, so a text that an earlier layer set remains.
    if (!text) return;
    given = *text;
  }
  // Parsing comes before applying, so a refused value leaves its field as it was, and the caller's
  // loop goes on with the next option.
  try {
    // Raw: a value that an earlier tarken or another program stored is kept, as the filter keeps it.
    options::OptionModel::Apply(record, option_model.ParseValue(option, given, options::ParseMode::kRaw));
  } catch (const options::OptionError& error) {
    std::cerr << "tarken: " << source << ": " << error.what() << "; left out\n";
  }
}

std::string OwnOptionsSource(const std::string& queue) {
  return "your options for the queue " + queue + " (lpoptions -p " + queue + ")";
}

void CopyField(JobOptions& record, const options::Option& option, const JobOptions& from) {
  if (option.kind == options::OptionKind::kText) {
    options::SetText(record, option.field, options::Text(from, option.field));
  } else {
    options::SetWord(record, option.field, options::Word(from, option.field));
  }
}

JobOptions QueueDefaults(const cups::ServiceQueue& queue, const NamedValues& machine_options) {
  const options::OptionModel option_model(queue.model);
  JobOptions record = options::FirstTimeDefaults(queue.model);
  const auto apply = [&](const NamedValues& values, const std::string& source) {
    for (const auto& [keyword, value] : values) {
      if (const options::Option* option = TravellingOption(option_model, keyword)) {
        ApplyServiceValue(option_model, record, *option, value, source);
      }
    }
  };
  // Order is precedence: if the queue gives a keyword A and the machine's file gives it B, the
  // record ends with B.
  apply(queue.defaults, "the defaults of the queue " + queue.name);
  apply(machine_options, "the machine's options for the queue " + queue.name + " (" + MachineOptionsPath() + ")");
  return record;
}

OptionValues ValueNames(const options::OptionModel& option_model, const JobOptions& record) {
  OptionValues names;
  for (const options::Option& option : option_model.options()) {
    if (Travels(option) && option_model.IsNamed(option)) {
      names[std::string(option.keyword)] = options::OptionModel::ValueName(option, record);
    }
  }
  return names;
}

OptionValues OwnOptions(const options::OptionModel& option_model, const JobOptions& defaults,
                        const JobOptions& record) {
  OptionValues own;
  for (const options::Option& option : option_model.options()) {
    if (!Travels(option) || !option_model.IsNamed(option)) continue;
    const std::string value = options::OptionModel::ValueName(option, record);
    // Names are compared, not stored values. With default A, a record holding B yields an entry B;
    // one holding A yields none, even if the user chose A deliberately.
    if (value != options::OptionModel::ValueName(option, defaults)) own[std::string(option.keyword)] = value;
  }
  return own;
}

OptionValues ManagedOptions(const options::OptionModel& option_model, const NamedValues& line_options) {
  OptionValues managed;
  // Keyword spellings last, so that they replace a field's own name (DuplexFlag= from an older tarken).
  for (const bool keywords : {false, true}) {
    for (const auto& [name, value] : line_options) {
      if (const DescriptionOption* description = FindDescriptionOption(name)) {
        // Taken in the second pass only, while the continue below keeps these names from the field
        // lookup in both.
        if (keywords) managed[std::string(description->keyword)] = value;
        continue;
      }
      const options::Option* option = TravellingOption(option_model, name);
      // The first pass takes only names that are not the field's keyword, the second only
      // keywords, so a keyword's value wins wherever it stands in the line. Within one pass the
      // later entry wins.
      if (option == nullptr || (name == option->keyword) != keywords) continue;
      managed[std::string(option->keyword)] = value;
    }
  }
  return managed;
}

// Uses the same two lookups as ManagedOptions; change them together, or the two disagree about
// which entries are the user's own.
bool IsManaged(const options::OptionModel& option_model, const std::string& name) {
  return FindDescriptionOption(name) != nullptr || TravellingOption(option_model, name) != nullptr;
}

}  // namespace tarken::printers
