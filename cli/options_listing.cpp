// SPDX-License-Identifier: Apache-2.0
#include "cli/options_listing.h"

#include <algorithm>
#include <sstream>

#include "cli/json.h"

namespace cli {
namespace {

using options::Option;
using options::OptionKind;

// Builds the text of both option listings as strings and leaves the printing to the caller.
// ShowOptions and ListOptions walk the model's options in the model's order and pair each one with
// its stored value in the record, adding one line or one JSON member per option. Text fields are
// read with options::Text; numbers, choices and flags are 16-bit words read with options::Word and
// shown signed. A password, stored or default, passes through the mask before it reaches the
// output.
constexpr const char* kPasswordMask = "********";

// A text field as the command shows it: the password masked.
std::string ShownText(const Option& option, const options::JobOptions& record) {
  // An empty password stays empty, so the user can tell that none is stored. The mask has a fixed
  // length and so does not give away the password's own.
  const std::string_view text = options::Text(record, option.field);
  if (option.field == options::Field::Password && !text.empty()) return kPasswordMask;
  return std::string(text);
}

// The model's default needs the same mask, since JsonEntry prints it beside the stored value.
std::string ShownDefaultText(const Option& option) {
  if (option.field == options::Field::Password && !option.default_text.empty()) return kPasswordMask;
  return option.default_text;
}

// Words are stored unsigned but mean signed numbers: 65535 comes out as -1, while 100 stays 100.
std::string Signed(uint16_t value) { return std::to_string(static_cast<int16_t>(value)); }

// A value as options list names it: the choice's name, else its signed number.
std::string NameOfValue(const Option& option, uint16_t value) {
  const options::Choice* choice = option.ChoiceOf(value);
  return choice != nullptr ? choice->name : Signed(value);
}

std::string ListLine(const Option& option, const options::JobOptions& record) {
  std::string line = std::string(option.keyword) + "/" + option.label + ":";
  if (option.kind == OptionKind::kText) {
    return line + " (text of at most " + std::to_string(option.text_bytes) + " bytes)";
  }
  const uint16_t stored = options::Word(record, option.field);
  if (option.kind == OptionKind::kNumber) {
    line += " (number from " + std::to_string(option.minimum) + " to " + std::to_string(option.maximum) + ")";
  } else if (option.kind == OptionKind::kReserved) {
    line += " (reserved)";
  }
  for (const options::Choice& choice : option.choices) {
    line += (choice.value == stored ? " *" : " ") + choice.name;
  }
  if (option.ChoiceOf(stored) == nullptr) line += " *" + Signed(stored);
  return line + " (default " + NameOfValue(option, option.default_number) + ")";
}

std::string JsonEntry(const Option& option, const options::JobOptions& record) {
  std::ostringstream out;
  out << "{\"name\": " << JsonString(option.keyword) << ", \"label\": " << JsonString(option.label)
      << ", \"kind\": " << JsonString(options::KindName(option.kind))
      << ", \"page\": " << JsonString(options::PageName(option.page)) << ", \"value\": ";
  if (option.kind == OptionKind::kText) {
    out << JsonString(ShownText(option, record)) << ", \"default\": " << JsonString(ShownDefaultText(option))
        << ", \"bytes\": " << option.text_bytes;
  } else {
    out << Signed(options::Word(record, option.field)) << ", \"default\": " << Signed(option.default_number);
  }
  if (option.kind == OptionKind::kNumber || option.kind == OptionKind::kReserved) {
    out << ", \"minimum\": " << option.minimum << ", \"maximum\": " << option.maximum;
  }
  if (option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag) {
    out << ", \"choices\": [";
    const char* separator = "";
    for (const options::Choice& choice : option.choices) {
      out << separator << "{\"value\": " << choice.value << ", \"name\": " << JsonString(choice.name)
          << ", \"label\": " << JsonString(choice.label);
      if (!choice.alias.empty()) out << ", \"alias\": " << JsonString(choice.alias);
      out << "}";
      separator = ", ";
    }
    out << "]";
  }
  out << "}";
  return out.str();
}

using tarken::printers::DescriptionValue;

// A description option's line: "PageSize/Media Size: Letter *A4 Legal (default Letter)".
std::string DescriptionLine(const DescriptionValue& described) {
  std::string line = std::string(described.option->keyword) + "/" + std::string(described.option->label) + ":";
  for (const std::string& choice : described.option->choices) line += (choice == described.value ? " *" : " ") + choice;
  return line + " (default " + described.queue_default + ")";
}

std::size_t PlaceOf(const DescriptionValue& described, const std::string& choice) {
  const auto& choices = described.option->choices;
  return static_cast<std::size_t>(std::find(choices.begin(), choices.end(), choice) - choices.begin());
}

std::string DescriptionJson(const DescriptionValue& described) {
  std::ostringstream out;
  out << "{\"name\": " << JsonString(described.option->keyword)
      << ", \"label\": " << JsonString(described.option->label)
      << ", \"kind\": \"choice\", \"page\": \"\", \"value\": " << PlaceOf(described, described.value)
      << ", \"default\": " << PlaceOf(described, described.queue_default) << ", \"choices\": [";
  const char* separator = "";
  for (const std::string& choice : described.option->choices) {
    out << separator << "{\"value\": " << PlaceOf(described, choice) << ", \"name\": " << JsonString(choice)
        << ", \"label\": " << JsonString(choice) << "}";
    separator = ", ";
  }
  out << "]}";
  return out.str();
}

}  // namespace

std::string ShowOptions(const options::OptionModel& option_model, const options::JobOptions& record,
                        std::span<const DescriptionValue> description, bool json) {
  std::ostringstream out;
  const char* separator = "";
  if (json) out << "{";
  for (const Option& option : option_model.options()) {
    if (!option_model.IsNamed(option)) continue;
    std::string value;
    if (option.kind == OptionKind::kText) {
      value = JsonString(ShownText(option, record));
    } else {
      value = Signed(options::Word(record, option.field));
    }
    if (json) {
      out << separator << JsonString(option.keyword) << ": " << value;
      separator = ", ";
      continue;
    }
    out << option.keyword << "=" << value;
    if (const options::Choice* choice = option.ChoiceOf(options::Word(record, option.field));
        choice != nullptr && option.kind != OptionKind::kText) {
      out << " (" << choice->name << ")";
    }
    out << "\n";
  }
  for (const DescriptionValue& described : description) {
    if (json) {
      out << separator << JsonString(described.option->keyword) << ": " << JsonString(described.value);
      separator = ", ";
    } else {
      out << described.option->keyword << "=" << described.value << "\n";
    }
  }
  if (json) out << "}\n";
  return out.str();
}

std::string ListOptions(const options::OptionModel& option_model, const options::JobOptions& record,
                        std::span<const DescriptionValue> description, bool json) {
  std::ostringstream out;
  if (json) out << "[";
  const char* separator = "";
  // Each entry: an element of the array, or a line.
  const auto add = [&](const std::string& entry) {
    out << (json ? separator : "") << entry << (json ? "" : "\n");
    separator = ", ";
  };
  for (const Option& option : option_model.options()) {
    if (option_model.IsNamed(option)) add(json ? JsonEntry(option, record) : ListLine(option, record));
  }
  for (const DescriptionValue& described : description) {
    add(json ? DescriptionJson(described) : DescriptionLine(described));
  }
  if (json) out << "]\n";
  return out.str();
}

}  // namespace cli
