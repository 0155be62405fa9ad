// SPDX-License-Identifier: Apache-2.0
// The option model: what every field of the option record is on one copier model, for the command
// line, the printer description and the property window, which all read it from here.
//
// For each field: its kind, the page that shows it, its default on the model (the first-time
// defaults), and for a choice or flag every choice with its value, its name (one token, usable as
// `Field=Name`: the ticket's word for the value where the ticket writes one, else the page's
// caption) and its label (the page's caption, else the ticket's word). A field that no page of the
// model shows and the ticket does not name is a plain number.
//
// An option is named by its printer description's keyword, which lp -o, lpoptions and the
// print service's filter use as well: the field's name, except on the models whose duplex is the
// on/off field DuplexFlag, whose description calls that field "Duplex" (the standard keyword that
// the print service maps `sides` onto). There "Duplex" names DuplexFlag, and the plain number
// field Duplex, which no page shows and no ticket line writes on those models, has no name of its
// own (`options export`/`import` still carry it); "DuplexFlag" still names DuplexFlag too.
//
// The one parser of `Field=Value` that every front end uses lives here too: option names and choice
// names match in any case; a value in strict decimal syntax is always that number (no choice is
// named by another number), anything else a choice's name or alias; a checked value must be one of
// the field's choices or inside its range, a raw one any 16-bit value. What `options show` prints
// parses back to the same value.
// Texts are measured in bytes and never cut inside a UTF-8 character.
//
// Stateless: an OptionModel is built from constant tables and may be used from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "options/job_options.h"
#include "options/option_words.h"

namespace options {

enum class OptionKind {
  kChoice,    // one of a list of named values
  kFlag,      // a check state: 0 "off", 1 "on"
  kNumber,    // a 16-bit number that no page shows as a choice
  kText,      // a NUL-terminated text of at most `text_bytes` bytes
  kReserved,  // kept by the record itself; changed only by a raw assignment
};

enum class Page { kNone, kFile, kColor, kExtras, kTray, kInfo };

// What a 16-bit field holds, read as signed or unsigned: any raw value, and the range of a number
// that no page bounds.
inline constexpr int32_t kSmallestFieldValue = -32768;
inline constexpr int32_t kLargestFieldValue = 65535;

// "choice", "flag", "number", "text", "reserved".
const char* KindName(OptionKind kind);
// "File", "Color", "Extras", "Tray", "Info"; "" for kNone.
const char* PageName(Page page);

struct Choice {
  uint16_t value;
  std::string name;  // the printer description's keyword for it
  std::string label;
  std::string alias;  // an older name that is also accepted; empty when there is none
};

struct Option {
  Field field;
  std::string_view name;     // the field's name, as in the record's field table
  std::string_view keyword;  // the name commands take and show: the printer description's keyword
  std::string label;         // the page's caption for it, or a description
  OptionKind kind;
  Page page;                      // the page that shows it on this model; kNone when none does
  std::vector<Choice> choices;    // choices and flags
  int32_t minimum;                // numbers: the range a checked value must lie in, the page's where it
  int32_t maximum;                // bounds the field, else the 16-bit range
  uint16_t text_bytes;            // texts: the most bytes the field holds, its NUL not counted
  uint16_t default_number;        // the model's first-time default (numbers, choices, flags)
  std::string default_text;       // the model's first-time default (texts)
  const WordTable* ticket_words;  // the words the ticket writes for this field on this model, or null

  const Choice* FindChoice(std::string_view choice_name) const;  // by name or alias, in any case
  const Choice* ChoiceOf(uint16_t value) const;
};

// Whether a printer description holds the option as a PickOne option of its choices: a choice or
// flag whose first-time default is one of them.
bool IsDescribedChoice(const Option& option);

// Bad input: an unknown field, a value that is not one of the field's, a malformed number.
class OptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class ParseMode {
  kChecked,  // the value must be a choice (by name or value) or inside the field's range
  kRaw,      // any 16-bit number (-32768 to 65535) or choice name; texts cut to the field's size
};

// One parsed Field=Value.
struct Assignment {
  Field field;
  uint16_t number = 0;  // numeric kinds
  std::string text;     // texts, already within the field's size
};

class OptionModel {
 public:
  // `model` is a copier model from 1 to 11; anything else throws std::out_of_range.
  explicit OptionModel(int model);

  int model() const { return model_; }
  // Every named field of the record, in record order.
  std::span<const Option> options() const { return options_; }
  const Option& Get(Field field) const;

  // The option of that keyword (above) or field name, in any case; null for none. A field whose
  // name is another option's keyword is found by neither.
  const Option* FindOption(std::string_view name) const;
  // Whether FindOption finds the option by its keyword: false for a field that another option's
  // keyword hides, which the commands therefore neither show nor take.
  bool IsNamed(const Option& option) const { return !hidden_[static_cast<std::size_t>(option.field)]; }
  // The field of that name in any case; throws OptionError naming it, with "did you mean ..."
  // when a field's name is near.
  const Option& RequireOption(std::string_view name) const;

  // Parses one value for a field; throws OptionError with the valid choices or the range. The
  // error never repeats the value given for the password.
  Assignment ParseValue(const Option& option, std::string_view value, ParseMode mode) const;
  // Parses `Field=Value`.
  Assignment ParseAssignment(std::string_view assignment, ParseMode mode) const;
  // Writes a parsed assignment into the record.
  static void Apply(JobOptions& record, const Assignment& assignment);
  // Parses every assignment and, only when all are good, applies them in order. Otherwise throws
  // one OptionError whose message names every bad one (one line each), and the record is untouched.
  void ApplyAssignments(JobOptions& record, std::span<const std::string> assignments, ParseMode mode) const;

  // The choice name of a field's value in the record, or its number (signed) when it has none;
  // the text of a text field.
  static std::string ValueName(const Option& option, const JobOptions& record);

 private:
  int model_;
  std::vector<Option> options_;
  std::vector<bool> hidden_;  // by field: a field whose name another option's keyword takes
};

// Strict decimal syntax: an optional "-", then digits only; nothing else, no spaces, at most
// what fits a 32-bit value. Null for anything else.
std::optional<int32_t> ParseStrictInteger(std::string_view text);

}  // namespace options
