// SPDX-License-Identifier: Apache-2.0
// Parsing Field=Value against the option model: the one parser of the command line, the printer
// service's filter and the property window.
#include <limits>

#include "options/option_model.h"
#include "options/text_match.h"
#include "platform/utf8_text.h"

namespace options {
namespace {

std::string ChoiceList(const Option& option) {
  std::string list;
  for (const Choice& choice : option.choices) {
    if (!list.empty()) list += ' ';
    list += choice.name;
  }
  return list;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Suggests and lists the choices' main names, not their aliases. The message repeats the value;
// text fields, the password among them, go to ParseText and do not reach this.
[[noreturn]] void RefuseChoice(const Option& option, std::string_view value) {
  std::string message = std::string(option.keyword) + " has no choice " + Quoted(value);
  std::vector<std::string_view> names;
  for (const Choice& choice : option.choices) names.push_back(choice.name);
  if (const auto near = NearestName(value, names)) message += "; did you mean " + Quoted(*near) + "?";
  throw OptionError(message + " (choices: " + ChoiceList(option) + ")");
}

Assignment ParseText(const Option& option, std::string_view value, ParseMode mode) {
  // The message gives the sizes and not the text, since the field may be the password.
  if (mode == ParseMode::kChecked && value.size() > option.text_bytes) {
    throw OptionError(std::string(option.keyword) + " holds at most " + std::to_string(option.text_bytes) +
                      " bytes, not " + std::to_string(value.size()));
  }
  // With room for 5 bytes, a raw "abcd" followed by a two-byte character keeps the 4 bytes "abcd".
  return {option.field, 0, std::string(platform::Utf8Prefix(value, option.text_bytes))};
}

}  // namespace

std::optional<int32_t> ParseStrictInteger(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Catches both an empty text and a lone "-".
  if (text.empty()) return std::nullopt;
  int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Lets 2147483648 through, the magnitude of the smallest int32_t, until the sign is applied
    // below. Testing after each digit also keeps the 64-bit value from overflowing, however long
    // the text is.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

Assignment OptionModel::ParseValue(const Option& option, std::string_view value, ParseMode mode) const {
  // Texts leave before any number parsing, so a comment of 600 stays the text 600.
  if (option.kind == OptionKind::kText) return ParseText(option, value, mode);
  if (option.kind == OptionKind::kReserved && mode == ParseMode::kChecked) {
    throw OptionError(std::string(option.keyword) + " belongs to the record itself; only options set --raw changes it");
  }
  // A whole number is always the number; no choice is named by another one (option_rules.h).
  const std::optional<int32_t> number = ParseStrictInteger(value);
  // Gamma=1 is the number 1, the choice named 1.4, while Gamma=1.0 is no strict integer and so
  // finds the choice named 1.0, whose value is 0.
  if (!number) {
    if (const Choice* choice = option.FindChoice(value)) return {option.field, choice->value, {}};
  }
  const bool has_choices = !option.choices.empty();
  // A raw number skips the choice list; a raw word that matched no choice ends in the range error
  // below.
  if (mode == ParseMode::kRaw || !has_choices) {
    const int32_t low = mode == ParseMode::kRaw ? kSmallestFieldValue : option.minimum;
    const int32_t high = mode == ParseMode::kRaw ? kLargestFieldValue : option.maximum;
    if (!number || *number < low || *number > high) {
      throw OptionError(std::string(option.keyword) + " takes a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not " + Quoted(value));
    }
    // The cast keeps the low 16 bits, so a raw -1 and a raw 65535 store the same value.
    return {option.field, static_cast<uint16_t>(*number), {}};
  }
  // The range test has to come before the cast: 65536 would wrap to 0 and pass as the choice with
  // value 0.
  if (!number || *number < 0 || *number > 0xFFFF || option.ChoiceOf(static_cast<uint16_t>(*number)) == nullptr) {
    RefuseChoice(option, value);
  }
  return {option.field, static_cast<uint16_t>(*number), {}};
}

Assignment OptionModel::ParseAssignment(std::string_view assignment, ParseMode mode) const {
  // Splits at the first '=', so a value may hold more of them: DocComment=a=b gives the text a=b.
  const std::size_t equals = assignment.find('=');
  // The text is not echoed: without its '=' it may be a password typed in the wrong place.
  if (equals == std::string_view::npos) throw OptionError("an option is given as NAME=VALUE");
  return ParseValue(RequireOption(assignment.substr(0, equals)), assignment.substr(equals + 1), mode);
}

void OptionModel::Apply(JobOptions& record, const Assignment& assignment) {
  if (Info(assignment.field).kind == FieldKind::kText) {
    SetText(record, assignment.field, assignment.text);
  } else {
    SetWord(record, assignment.field, assignment.number);
  }
}

void OptionModel::ApplyAssignments(JobOptions& record, std::span<const std::string> assignments, ParseMode mode) const {
  std::vector<Assignment> parsed;
  std::string errors;
  for (const std::string& assignment : assignments) {
    try {
      parsed.push_back(ParseAssignment(assignment, mode));
    } catch (const OptionError& error) {
      errors += (errors.empty() ? "" : "\n") + std::string(error.what());
    }
  }
  if (!errors.empty()) throw OptionError(errors);
  // When a field is given twice, both values are written in turn and the later one stays.
  for (const Assignment& assignment : parsed) Apply(record, assignment);
}

}  // namespace options
