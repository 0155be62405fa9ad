// SPDX-License-Identifier: Apache-2.0
// The option model's tables: for every field, one rule per group of copier models saying what the
// field is on those models. OptionModel builds each model's view from them; they check themselves at
// compile time (every field covered once on every model, choice values and names unique).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "options/job_options.h"
#include "options/model_set.h"
#include "options/option_model.h"
#include "options/option_words.h"

namespace options {

// Another name of a choice, and who takes it.
enum class AliasKind {
  // The printer description's standard keyword for the choice, which the print service maps its own
  // job attributes onto ("DuplexTumble" for `sides`): the choice's name everywhere.
  kStandardKeyword,
  // An older name that every front end still takes: the ticket's word where the choice is named
  // otherwise (Collate's "on" beside "True").
  kOlderName,
  // A name that other printer descriptions give the choice, which the filter takes from print jobs:
  // a driverless client's generated description sends ColorModel=RGB for colour.
  kOtherDescriptions,
};

struct ChoiceAlias {
  const char* name;
  AliasKind kind;
};

// A choice's value, the caption that the page shows for it (null when no page shows one), its name
// where the rule for numbers (below) fixes it, and its other names.
struct ChoiceSpec {
  uint16_t value;
  const char* caption;
  const char* name = nullptr;
  std::span<const ChoiceAlias> aliases = {};

  constexpr const char* AliasOf(AliasKind kind) const {
    for (const ChoiceAlias& alias : aliases) {
      if (alias.kind == kind) return alias.name;
    }
    return nullptr;
  }
};

struct OptionRule {
  Field field;
  ModelSet models;
  OptionKind kind;
  Page page;
  const char* label;
  std::span<const ChoiceSpec> choices = {};
  // The ticket's words on these models, when it writes words; empty (no `otherwise`) when not. Held
  // by value: compile-time checks may not compare addresses of tables defined in other headers.
  WordTable words = {};
  // Numbers: the values that a checked assignment may give, the page's range where a page of these
  // models bounds the field.
  int32_t minimum = kSmallestFieldValue;
  int32_t maximum = kLargestFieldValue;

  constexpr bool has_words() const { return words.otherwise != nullptr; }
};

// A choice's name, made at compile time. It is the printer description's keyword for the choice,
// so one name serves the command line, lp -o and the description: its standard keyword when it has
// one, else the name the rule gives (`ChoiceSpec::name`) when it has one, else the ticket's word for
// the value when it has one of its own (not the "Unknown" of values it does not know, not a whole
// decimal number other than the value's own, not a word an earlier choice took), else the caption's
// letters and digits.
//
// Numbers and names never meet: a value written as a whole decimal number is always that number,
// so no choice is named by a whole decimal number other than its own value (checked below).
struct ChoiceName {
  char text[40] = {};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {text, size}; }
};

namespace rules_detail {

// Whether the word is a whole decimal number in the strict syntax that ParseStrictInteger reads.
constexpr bool IsWholeNumber(std::string_view word) {
  if (!word.empty() && word.front() == '-') word.remove_prefix(1);
  if (word.empty()) return false;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

constexpr bool IsDecimalOf(std::string_view word, int value) {
  char digits[8] = {};
  std::size_t size = 0;
  do {
    digits[size++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && size < sizeof digits);
  if (word.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (word[i] != digits[size - 1 - i]) return false;
  }
  return true;
}

constexpr ChoiceName FromText(std::string_view text, bool letters_and_digits_only) {
  ChoiceName name;
  for (const char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!keep && letters_and_digits_only) continue;
    if (name.size + 1 >= sizeof name.text) break;
    name.text[name.size++] = c;
  }
  return name;
}

constexpr const char* TicketWord(const OptionRule& rule, std::size_t index) {
  if (!rule.has_words()) return nullptr;
  const ChoiceSpec& choice = rule.choices[index];
  const char* word = rule.words.WordFor(choice.value);
  if (std::string_view(word) == words::kUnknown) return nullptr;
  if (IsWholeNumber(word) && (choice.caption != nullptr || !IsDecimalOf(word, choice.value))) return nullptr;
  for (std::size_t earlier = 0; earlier < index; ++earlier) {
    if (std::string_view(rule.words.WordFor(rule.choices[earlier].value)) == word) return nullptr;
  }
  return word;
}

}  // namespace rules_detail

constexpr ChoiceName NameOfChoice(const OptionRule& rule, std::size_t index) {
  if (const char* keyword = rule.choices[index].AliasOf(AliasKind::kStandardKeyword)) {
    return rules_detail::FromText(keyword, false);
  }
  if (const char* name = rule.choices[index].name) return rules_detail::FromText(name, false);
  if (const char* word = rules_detail::TicketWord(rule, index)) return rules_detail::FromText(word, false);
  const char* caption = rule.choices[index].caption;
  return caption == nullptr ? ChoiceName{} : rules_detail::FromText(caption, true);
}

// The choice's older name, which the parser also accepts; empty when there is none.
constexpr ChoiceName AliasOfChoice(const OptionRule& rule, std::size_t index) {
  const char* older = rule.choices[index].AliasOf(AliasKind::kOlderName);
  return older == nullptr ? ChoiceName{} : rules_detail::FromText(older, false);
}

// The label of a choice: the page's caption, else the ticket's word.
constexpr std::string_view LabelOfChoice(const OptionRule& rule, std::size_t index) {
  const char* caption = rule.choices[index].caption;
  if (caption != nullptr) return caption;
  return rule.has_words() ? rule.words.WordFor(rule.choices[index].value) : std::string_view{};
}

// Every rule, grouped by field in record order.
std::span<const OptionRule> OptionRules();

// Whether a page is in the model's page set: models 5 and 7 have only the File page, since their
// other templates are not among the plug-in's resources.
constexpr bool PageShownOn(Page page, int model) {
  if (page == Page::kNone) return false;
  return page == Page::kFile || (model != 5 && model != 7);
}

}  // namespace options
