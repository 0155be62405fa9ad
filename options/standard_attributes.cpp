// SPDX-License-Identifier: Apache-2.0
#include "options/standard_attributes.h"

#include <algorithm>
#include <cctype>

#include "options/option_constraints.h"
#include "options/option_rules.h"
#include "options/text_match.h"

namespace options {
namespace {

using F = Field;

constexpr AttributeTarget kOneSided[] = {{F::Duplex, 0}, {F::DuplexFlag, 0}};
constexpr AttributeTarget kLongEdge[] = {{F::Duplex, 1}, {F::DuplexFlag, 1}};
// The flag is no target here, because any setting of DuplexFlag other than 0 is written as
// LongEdgeBinding. A model that has only the flag therefore gets no setting for short-edge
// binding, and LackingOn explains it with the text in the value's fourth member.
constexpr AttributeTarget kShortEdge[] = {{F::Duplex, 2}};
constexpr AttributeValue kSides[] = {
    {"one-sided", 0, kOneSided},
    {"two-sided-long-edge", 0, kLongEdge},
    {"two-sided-short-edge", 0, kShortEdge, "binds two-sided jobs on the long edge only"},
};

constexpr AttributeTarget kGray[] = {{F::ColorModel, 0}};
constexpr AttributeTarget kColour[] = {{F::ColorModel, 1}};
// The four gray keywords share one target, so ValuesOn lists four values with the same setting on
// a model that has gray. A caller that goes back from ColorModel=0 to a keyword finds more than
// one.
constexpr AttributeValue kColorModes[] = {
    {"monochrome", 0, kGray}, {"process-monochrome", 0, kGray}, {"auto-monochrome", 0, kGray}, {"bi-level", 0, kGray},
    {"color", 0, kColour},
};

// A model staples with one of two fields: the on/off Staple, or model 10's StaplePosition.
constexpr AttributeTarget kNoStaple[] = {{F::StaplePosition, 0}, {F::Staple, 0}};
// These numbers follow the ticket's words for StaplePosition: 1 is StapleOnePortrait, 3
// StapleDualPortrait, 4 StapleDualLandscape. No finishings value here sets 2, StapleOneLandscape.
// The dual values leave out Staple, since an on/off field cannot tell two staples from one.
constexpr AttributeTarget kOneStaple[] = {{F::StaplePosition, 1}, {F::Staple, 1}};
constexpr AttributeTarget kTwoStaplesLeft[] = {{F::StaplePosition, 3}};
constexpr AttributeTarget kTwoStaplesTop[] = {{F::StaplePosition, 4}};
// The numbers must be IPP's own enum values, as FindAttributeValue matches them against what a job
// sends. For "none", the nullptr only fills the place of `lacking` so that `service_default` can
// be set after it.
constexpr AttributeValue kFinishings[] = {
    {"none", 3, kNoStaple, nullptr, true},
    {"staple", 4, kOneStaple},
    {"staple-top-left", 20, kOneStaple},
    {"staple-dual-left", 28, kTwoStaplesLeft, "staples in one place only"},
    {"staple-dual-top", 29, kTwoStaplesTop, "staples in one place only"},
};

constexpr AttributeTarget kUncollated[] = {{F::Collate, 0}};
constexpr AttributeTarget kCollated[] = {{F::Collate, 1}};
constexpr AttributeValue kDocumentHandling[] = {
    {"separate-documents-uncollated-copies", 0, kUncollated},
    {"separate-documents-collated-copies", 0, kCollated},
};
// Shares its targets with multiple-document-handling, so both attributes set the same field; in
// the table below only collate carries the description keyword.
constexpr AttributeValue kCollate[] = {{"true", 0, kCollated}, {"false", 0, kUncollated}};

// JobOptionsTag fills the place of `field` where an attribute has fixed values: the code reads
// `field` only for kModelChoices. Order counts where two attributes set one field, since
// AttributeKeywordOf returns the first match that has a keyword.
constexpr StandardAttribute kAttributes[] = {
    {"sides", AttributeKind::kFixedValues, kSides, F::JobOptionsTag, "Duplex"},
    {"print-color-mode", AttributeKind::kFixedValues, kColorModes, F::JobOptionsTag, "ColorModel"},
    {"finishings", AttributeKind::kFixedValues, kFinishings, F::JobOptionsTag, nullptr, true},
    {"output-bin", AttributeKind::kModelChoices, {}, F::OutputBin, "OutputBin"},
    {"media-type", AttributeKind::kModelChoices, {}, F::Bypass},
    {"multiple-document-handling", AttributeKind::kFixedValues, kDocumentHandling},
    {"collate", AttributeKind::kFixedValues, kCollate, F::JobOptionsTag, "Collate"},
    {"copies", AttributeKind::kPrintService, {}},
    {"media", AttributeKind::kPrintService, {}},
    {"page-ranges", AttributeKind::kPrintService, {}},
    {"number-up", AttributeKind::kPrintService, {}},
};

bool HasChoices(const Option& option) { return option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag; }

// The setting of a fixed value on the model: its first target that the model holds as a choice.
std::optional<AttributeSetting> SettingOn(const OptionModel& option_model, const AttributeValue& value) {
  // For finishings "staple" on a model that has Staple but no StaplePosition choices, the first
  // target fails and Staple=1 is returned. The setting keeps the address of the model's Option,
  // not a copy, so it is usable only as long as that Option exists.
  for (const AttributeTarget& target : value.targets) {
    const Option& option = option_model.Get(target.field);
    if (HasChoices(option) && option.ChoiceOf(target.value) != nullptr) {
      return AttributeSetting{&option, target.value};
    }
  }
  return std::nullopt;
}

// Whether the field is one that the attribute sets on some model.
bool SetsField(const StandardAttribute& attribute, Field field) {
  // Attributes of kPrintService have an empty value list, so the search below gives false for
  // them.
  if (attribute.kind == AttributeKind::kModelChoices) return attribute.field == field;
  return std::any_of(attribute.values.begin(), attribute.values.end(), [field](const AttributeValue& value) {
    return std::any_of(value.targets.begin(), value.targets.end(),
                       [field](const AttributeTarget& target) { return target.field == field; });
  });
}

// Whether a rule of the model forces the field and its page then disables it, so that the user
// cannot choose it (model 10's Collate while a staple position stands). A field whose page lets
// the user change it (a coupling, or a rule that the change releases) is the job's choice.
bool IsDisabledByARule(int model, Field field) {
  // Only rows whose other way is kRefused count; a field that is forced by rows of other kinds
  // stays with the job.
  const auto rows = ModelConstraints(model);
  return std::any_of(rows.begin(), rows.end(), [field](const OptionConstraint& row) {
    return row.other_way == OtherWay::kRefused && row.forced_field == field;
  });
}

}  // namespace

// Writes the number, not the choice's name. The option rules keep numbers and names apart, so the
// text reads back as this same value.
std::string AttributeSetting::Assignment() const { return std::string(option->name) + "=" + std::to_string(value); }

std::span<const StandardAttribute> StandardAttributes() { return kAttributes; }

// Compares case exactly, unlike the lookup by description keyword below.
const StandardAttribute* FindStandardAttribute(std::string_view name) {
  for (const StandardAttribute& attribute : kAttributes) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

const StandardAttribute* FindAttributeOfDescriptionKeyword(std::string_view keyword) {
  for (const StandardAttribute& attribute : kAttributes) {
    if (attribute.description_keyword != nullptr && SameInAnyCase(attribute.description_keyword, keyword)) {
      return &attribute;
    }
  }
  return nullptr;
}

std::vector<ModelValue> ValuesOn(const OptionModel& option_model, const StandardAttribute& attribute) {
  std::vector<ModelValue> values;
  if (attribute.kind == AttributeKind::kModelChoices) {
    const Option& option = option_model.Get(attribute.field);
    if (!HasChoices(option)) return values;
    for (const Choice& choice : option.choices) {
      // A model's choices have no IPP number and are never the service's default, hence 0 and
      // false.
      values.push_back({IppStyleName(choice.name), 0, {&option, choice.value}, false});
    }
    return values;
  }
  for (const AttributeValue& value : attribute.values) {
    if (const std::optional<AttributeSetting> setting = SettingOn(option_model, value)) {
      values.push_back({value.keyword, value.number, *setting, value.service_default});
    }
  }
  return values;
}

const AttributeValue* FindAttributeValue(const StandardAttribute& attribute, std::string_view value) {
  const std::optional<int32_t> number = ParseStrictInteger(value);
  for (const AttributeValue& each : attribute.values) {
    // Zero means "no number", so it must not match: without that test, "0" given for sides would
    // find one-sided, the first entry whose number is 0.
    if (SameInAnyCase(each.keyword, value) || (number && each.number != 0 && each.number == *number)) return &each;
  }
  return nullptr;
}

std::optional<ModelValue> FindValueOn(const OptionModel& option_model, const StandardAttribute& attribute,
                                      std::string_view value) {
  if (attribute.kind == AttributeKind::kFixedValues) {
    const AttributeValue* known = FindAttributeValue(attribute, value);
    // An unknown value and one that the model lacks both end in nullopt. A caller that must tell
    // them apart, to use LackingOn for the second, asks FindAttributeValue first.
    if (known == nullptr) return std::nullopt;
    const std::optional<AttributeSetting> setting = SettingOn(option_model, *known);
    if (!setting) return std::nullopt;
    return ModelValue{known->keyword, known->number, *setting, known->service_default};
  }
  for (ModelValue& each : ValuesOn(option_model, attribute)) {
    if (SameInAnyCase(each.keyword, value)) return std::move(each);
  }
  return std::nullopt;
}

std::string LackingOn(const OptionModel& option_model, const StandardAttribute& attribute,
                      const AttributeValue& value) {
  const std::string model = "copier model " + std::to_string(option_model.model());
  if (value.lacking != nullptr) return model + " " + value.lacking;
  return model + " has no setting for " + attribute.name + "=" + value.keyword;
}

std::optional<std::string_view> AttributeKeywordOf(Field field) {
  for (const StandardAttribute& attribute : kAttributes) {
    // A field set only by attributes without a keyword, such as Bypass or StaplePosition, gets
    // nothing.
    if (attribute.description_keyword != nullptr && SetsField(attribute, field)) return attribute.description_keyword;
  }
  return std::nullopt;
}

std::string IppStyleName(std::string_view name) {
  std::string out;
  // The cast to unsigned char is needed because the <cctype> functions are undefined for negative
  // values other than EOF, which a plain char may hold.
  const auto is_upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
  const auto is_lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
  const auto is_digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const char before = i > 0 ? name[i - 1] : '\0';
    // A word starts at a capital after a small letter or a digit ("doc|Comment"), at the last
    // capital of a run that a small letter follows ("RGB|Black"), and at a number after a letter
    // ("Bin|10"), as the print service names a description's choices in IPP's style.
    const bool starts_word =
        i > 0 && ((is_upper(c) && (is_lower(before) || is_digit(before) ||
                                   (is_upper(before) && i + 1 < name.size() && is_lower(name[i + 1])))) ||
                  (is_digit(c) && (is_lower(before) || is_upper(before))));
    // In "UseKForRGBBlack" the F starts a word because "o" follows it, while G and the first B do
    // not, as capitals follow them. A "-" already in the name is copied, and the letter after it
    // gets no second one.
    if (starts_word) out += '-';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::vector<std::string> ApplyJobChoices(const OptionModel& option_model, JobOptions& record,
                                         std::span<const std::string> standard, std::span<const std::string> own) {
  // Own options come after the standard ones so that they win: with ColorModel=0 from
  // print-color-mode and ColorModel=CMYK from the job, the record ends with 1.
  std::vector<std::string> assignments(standard.begin(), standard.end());
  assignments.insert(assignments.end(), own.begin(), own.end());
  // All work is done on a copy, so an exception from any step below leaves the caller's record as
  // it was.
  JobOptions changed = record;
  option_model.ApplyAssignments(changed, assignments, ParseMode::kChecked);
  std::vector<Field> named;
  for (const std::string& assignment : own) {
    named.push_back(option_model.ParseAssignment(assignment, ParseMode::kChecked).field);
  }
  // A standard attribute's choice of a field that a rule forces and disables gives way to the rule;
  // its other choices are the job's, as its own options are.
  std::vector<Field> yielding;
  for (const std::string& assignment : standard) {
    const Field field = option_model.ParseAssignment(assignment, ParseMode::kChecked).field;
    // `named` also grows in this loop, so a field set by two standard attributes enters it once.
    if (std::find(named.begin(), named.end(), field) != named.end()) continue;
    (IsDisabledByARule(option_model.model(), field) ? yielding : named).push_back(field);
  }
  // Needs the untouched `record` beside `changed`, so the record must not be assigned before this
  // call.
  ConstraintOutcome outcome = SettleConstraints(option_model, record, changed, named);
  ThrowIfRefused(outcome);
  // Runs after the named choices are settled and accepted, so the yielding fields adapt to those
  // choices and not the reverse.
  for (std::string& notice : SettleFieldsThatYield(option_model, changed, yielding)) {
    outcome.notices.push_back(std::move(notice));
  }
  record = changed;
  // The move is needed to avoid a copy, since a member of a local object is not moved implicitly
  // on return.
  return std::move(outcome.notices);
}

}  // namespace options
