// SPDX-License-Identifier: Apache-2.0
#include "options/option_model.h"

#include <algorithm>
#include <cassert>

#include "options/option_rules.h"
#include "options/standard_attributes.h"
#include "options/text_match.h"

namespace options {
namespace {

// A described choice that a standard attribute sets goes by the attribute's keyword (DuplexFlag is
// the description's "Duplex"); every other option by its field's name.
std::string_view KeywordOf(const Option& option) {
  // Reads the option's kind, choices and default number, so MakeOption calls this after it has
  // filled them in.
  if (IsDescribedChoice(option)) {
    if (const std::optional<std::string_view> keyword = AttributeKeywordOf(option.field)) return *keyword;
  }
  return option.name;
}

// Takes the first match in table order. option_rules.cpp proves at compile time that exactly one
// rule fits each field on models 1 to 11: Sorter on model 11 passes over the rule for all models
// but 9, 10 and 11 and stops at the one for model 11.
const OptionRule& RuleFor(Field field, int model) {
  for (const OptionRule& rule : OptionRules()) {
    if (rule.field == field && Includes(rule.models, model)) return rule;
  }
  assert(false && "the rules cover every field on every model");
  return OptionRules().front();
}

Option MakeOption(const FieldInfo& info, int model, const JobOptions& defaults) {
  const OptionRule& rule = RuleFor(info.field, model);
  Option option{};
  option.field = info.field;
  option.name = info.name;
  option.label = rule.label;
  option.kind = rule.kind;
  // A rule may name a page that some of its models lack; on those the option belongs to no page.
  option.page = PageShownOn(rule.page, model) ? rule.page : Page::kNone;
  option.ticket_words = rule.has_words() ? &rule.words : nullptr;
  for (std::size_t i = 0; i < rule.choices.size(); ++i) {
    option.choices.push_back({rule.choices[i].value, std::string(NameOfChoice(rule, i).view()),
                              std::string(LabelOfChoice(rule, i)), std::string(AliasOfChoice(rule, i).view())});
  }
  option.minimum = rule.minimum;
  option.maximum = rule.maximum;
  // The record's own field kind decides here, not the rule's kind. A text field keeps
  // default_number at the 0 that Option{} gave it.
  if (info.kind == FieldKind::kText) {
    option.text_bytes = info.max_chars;
    option.default_text = std::string(Text(defaults, info.field));
  } else {
    option.default_number = Word(defaults, info.field);
  }
  option.keyword = KeywordOf(option);
  return option;
}

}  // namespace

// With the choices 1 and 2, a default of 0 gives false, and KeywordOf then keeps the field's name.
bool IsDescribedChoice(const Option& option) {
  return (option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag) &&
         option.ChoiceOf(option.default_number) != nullptr;
}

const char* KindName(OptionKind kind) {
  switch (kind) {
    case OptionKind::kChoice:
      return "choice";
    case OptionKind::kFlag:
      return "flag";
    case OptionKind::kNumber:
      return "number";
    case OptionKind::kText:
      return "text";
    case OptionKind::kReserved:
      return "reserved";
  }
  return "";
}

const char* PageName(Page page) {
  switch (page) {
    case Page::kNone:
      return "";
    case Page::kFile:
      return "File";
    case Page::kColor:
      return "Color";
    case Page::kExtras:
      return "Extras";
    case Page::kTray:
      return "Tray";
    case Page::kInfo:
      return "Info";
  }
  return "";
}

const Choice* Option::FindChoice(std::string_view choice_name) const {
  for (const Choice& choice : choices) {
    if (SameInAnyCase(choice.name, choice_name)) return &choice;
    // Without the emptiness test, an empty name would match the first choice that has no alias.
    if (!choice.alias.empty() && SameInAnyCase(choice.alias, choice_name)) return &choice;
  }
  return nullptr;
}

const Choice* Option::ChoiceOf(uint16_t value) const {
  for (const Choice& choice : choices) {
    if (choice.value == value) return &choice;
  }
  return nullptr;
}

OptionModel::OptionModel(int model) : model_(model) {
  if (model < 1 || model > kModelCount) {
    throw std::out_of_range("copier models are 1 to 11, not " + std::to_string(model));
  }
  const JobOptions defaults = FirstTimeDefaults(model);
  // Get and hidden_ use the field's number as an index, so FieldTable has to list the fields in
  // enum order without gaps.
  for (const FieldInfo& info : FieldTable()) options_.push_back(MakeOption(info, model, defaults));
  hidden_.assign(options_.size(), false);
  // Runs once the list is complete, since a hidden field may stand before or after the one that
  // takes its name. On model 1 DuplexFlag has the keyword Duplex, so the field Duplex is marked.
  for (const Option& named : options_) {
    if (named.keyword == named.name) continue;
    for (const Option& option : options_) {
      if (&option != &named && SameInAnyCase(option.name, named.keyword))
        hidden_[static_cast<std::size_t>(option.field)] = true;
    }
  }
}

const Option& OptionModel::Get(Field field) const { return options_[static_cast<std::size_t>(field)]; }

const Option* OptionModel::FindOption(std::string_view name) const {
  // Keywords are tried over the whole list before field names, so a keyword wins wherever both
  // match. Where DuplexFlag goes by Duplex, its own name is found in the second loop.
  for (const Option& option : options_) {
    if (IsNamed(option) && SameInAnyCase(option.keyword, name)) return &option;
  }
  for (const Option& option : options_) {
    if (IsNamed(option) && SameInAnyCase(option.name, name)) return &option;
  }
  return nullptr;
}

const Option& OptionModel::RequireOption(std::string_view name) const {
  if (const Option* option = FindOption(name)) return *option;
  // Hidden fields are left out, so a suggested keyword is one that FindOption accepts.
  std::vector<std::string_view> names;
  for (const Option& option : options_) {
    if (IsNamed(option)) names.push_back(option.keyword);
  }
  std::string message = "no option is named '" + std::string(name) + "'";
  if (const auto near = NearestName(name, names))
    message += "; did you mean '" + std::string(*near) + "'?";
  else
    message += " (tarken options list shows them all)";
  throw OptionError(message);
}

std::string OptionModel::ValueName(const Option& option, const JobOptions& record) {
  if (option.kind == OptionKind::kText) return std::string(Text(record, option.field));
  const uint16_t value = Word(record, option.field);
  if (const Choice* choice = option.ChoiceOf(value)) return choice->name;
  // A stored 65535 prints as -1, and a raw -1 is cast back to 65535 when parsed.
  return std::to_string(static_cast<int16_t>(value));
}

}  // namespace options
