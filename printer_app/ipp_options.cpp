// SPDX-License-Identifier: Apache-2.0
#include "printer_app/ipp_options.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tarken::printer_app {
namespace {

using options::Field;
using options::OptionKind;

// Translates between IPP attributes and the fields of a model's option record. The constructor
// sorts the model's options into standard attributes, whose names and often keywords IPP fixes,
// and vendor attributes, which take their names from the option model through IppName. KeywordOf
// turns a stored value into the keyword to advertise, and ParseVendor goes the other way.
// JobRecord puts these together for a job, laying the printer's defaults, the job's own values and
// the user over a base record.
struct StandardKeyword {
  const char* keyword;
  uint16_t value;
};

// Keywords of the standard attributes whose values IPP fixes, with the field values they stand for.
constexpr StandardKeyword kColorModes[] = {
    {"monochrome", 0}, {"process-monochrome", 0}, {"auto-monochrome", 0}, {"bi-level", 0}, {"color", 1}};
constexpr StandardKeyword kSides[] = {{"one-sided", 0}, {"two-sided-long-edge", 1}, {"two-sided-short-edge", 2}};
constexpr StandardKeyword kFinishings[] = {{"none", 0}, {"staple", 1}};
constexpr StandardKeyword kDocumentHandling[] = {{"separate-documents-uncollated-copies", 0},
                                                 {"separate-documents-collated-copies", 1}};

struct StandardMapping {
  const char* name;
  Field fields[2];                            // the first of them that is a choice or a flag on the model carries it
  std::span<const StandardKeyword> keywords;  // empty: the field's choices in IPP's style
};

constexpr StandardMapping kStandardMappings[] = {
    {"print-color-mode", {Field::ColorModel, Field::ColorModel}, kColorModes},
    {"sides", {Field::Duplex, Field::Duplex}, kSides},
    // A model staples with one of two fields: a flag, or a choice of positions.
    {"finishings", {Field::Staple, Field::StaplePosition}, kFinishings},
    {"output-bin", {Field::OutputBin, Field::OutputBin}, {}},
    {"media-type", {Field::Bypass, Field::Bypass}, {}},
    {"multiple-document-handling", {Field::Collate, Field::Collate}, kDocumentHandling},
};

// Numbers and texts have no list of values to offer, so they cannot carry a standard attribute; a
// text can still become a vendor one.
bool HasChoices(const options::Option& option) {
  return option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag;
}

std::vector<IppKeyword> ChoiceKeywords(const options::Option& option) {
  std::vector<IppKeyword> keywords;
  for (const options::Choice& choice : option.choices) keywords.push_back({IppName(choice.name), choice.value});
  return keywords;
}

// The standard keywords whose values are choices of the field.
std::vector<IppKeyword> FixedKeywords(const options::Option& option, std::span<const StandardKeyword> table) {
  std::vector<IppKeyword> keywords;
  for (const StandardKeyword& entry : table) {
    // Leaves out what the model cannot do: if its Duplex field has choices 0 and 1 but not 2,
    // "two-sided-short-edge" is not offered.
    if (option.ChoiceOf(entry.value) != nullptr) keywords.push_back({entry.keyword, entry.value});
  }
  return keywords;
}

const IppKeyword* FindKeyword(const std::vector<IppKeyword>& keywords, std::string_view keyword) {
  for (const IppKeyword& entry : keywords) {
    if (entry.keyword == keyword) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string IppName(std::string_view name) {
  std::string out;
  const auto is_upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
  const auto is_lower_or_digit = [](char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0 || std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // A word starts at a capital after a small letter or digit ("doc|Comment"), and at the last
    // capital of a run that a small letter follows ("RGB|Black").
    const bool starts_word =
        i > 0 && is_upper(c) &&
        (is_lower_or_digit(name[i - 1]) ||
         (is_upper(name[i - 1]) && i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]))));
    if (starts_word) out += '-';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The standard pass must come first, because the vendor pass takes what it left over.
IppOptions::IppOptions(int model) : option_model_(model) {
  std::vector<Field> standard_fields;
  for (const StandardMapping& mapping : kStandardMappings) {
    for (const Field field : mapping.fields) {
      const options::Option& option = option_model_.Get(field);
      // Tries the mapping's next field when this one has no choices on the model. If neither has,
      // the attribute is absent and FindStandard returns null for it.
      if (!HasChoices(option)) continue;
      standard_.push_back(
          {mapping.name, &option,
           mapping.keywords.empty() ? ChoiceKeywords(option) : FixedKeywords(option, mapping.keywords)});
      // Records only the field that was used, so that the vendor pass does not offer it a second
      // time. On a model where both staple fields have choices, the second one becomes a vendor
      // attribute.
      standard_fields.push_back(field);
      break;
    }
  }
  for (const options::Option& option : option_model_.options()) {
    const bool standard =
        std::find(standard_fields.begin(), standard_fields.end(), option.field) != standard_fields.end();
    const bool settable = HasChoices(option) || option.kind == OptionKind::kText;
    // The owner is left out because JobRecord sets it from the job's user. The password is not
    // advertised either; IsPassword recognises its name.
    if (standard || !settable || option.field == Field::Password || option.field == Field::DocOwner) continue;
    vendor_.push_back({IppName(option.name), &option, ChoiceKeywords(option)});
  }
  // Checked here so that a model with too many options fails when it is built, before
  // VendorAttributes writes into PAPPL's fixed array.
  if (vendor_.size() > kMaxVendorAttributes) {
    throw std::logic_error("copier model " + std::to_string(model) +
                           " has more vendor attributes than a printer keeps");
  }
}

const StandardAttribute* IppOptions::FindStandard(std::string_view name) const {
  for (const StandardAttribute& attribute : standard_) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

const VendorAttribute* IppOptions::FindVendor(std::string_view name) const {
  for (const VendorAttribute& attribute : vendor_) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

bool IppOptions::IsPassword(std::string_view name) const {
  const options::Option& password = option_model_.Get(Field::Password);
  // Accepts the IPP spelling as well as whatever name the option model itself resolves to this
  // option. The addresses are compared, so FindOption must return the model's own entry and not a
  // copy.
  return name == IppName(password.name) || option_model_.FindOption(name) == &password;
}

std::string IppOptions::KeywordOf(const std::vector<IppKeyword>& keywords, const options::Option& option,
                                  const options::JobOptions& record) {
  if (option.kind == OptionKind::kText) return std::string(options::Text(record, option.field));
  const uint16_t value = options::Word(record, option.field);
  // The first entry with the value wins, so the order of the keyword tables decides which of
  // several equal keywords is shown: a ColorModel of 0 gives "monochrome". A value without a
  // keyword is written as a number, so 7 becomes "7".
  for (const IppKeyword& entry : keywords) {
    if (entry.value == value) return entry.keyword;
  }
  return std::to_string(value);
}

options::Assignment IppOptions::ParseVendor(const VendorAttribute& attribute, std::string_view value) const {
  // The advertised keywords are tried first; any other value goes to the option model's own
  // parser, which throws when it does not accept it.
  if (const IppKeyword* keyword = FindKeyword(attribute.keywords, value)) {
    return {attribute.option->field, keyword->value, {}};
  }
  try {
    return option_model_.ParseValue(*attribute.option, value, options::ParseMode::kChecked);
  } catch (const options::OptionError& error) {
    std::string choices;
    // Adds the accepted keywords to the parser's message, separated by commas. A text attribute
    // has none, so its message ends after the parser's own words.
    for (const IppKeyword& keyword : attribute.keywords) choices += (choices.empty() ? "" : ", ") + keyword.keyword;
    throw options::OptionError(attribute.name + ": " + error.what() +
                               (choices.empty() ? std::string() : " (" + attribute.name + " takes " + choices + ")"));
  }
}

options::JobOptions IppOptions::JobRecord(const options::JobOptions& defaults,
                                          const std::map<std::string, std::string>& vendor_defaults,
                                          const std::map<std::string, std::string>& job_vendor,
                                          const std::map<std::string, std::string>& standard,
                                          const std::string& user) const {
  // Later steps overwrite earlier ones: the base record, the printer's vendor defaults, the job's
  // vendor values, the standard attributes, then the owner.
  options::JobOptions record = defaults;
  std::string errors;
  const auto apply_vendor = [&](const std::map<std::string, std::string>& values, const char* source) {
    for (const auto& [name, value] : values) {
      const VendorAttribute* attribute = FindVendor(name);
      // A name that is not a vendor attribute of this model is passed over without an error, so
      // callers may hand in attributes meant for something else.
      if (attribute == nullptr) continue;
      try {
        options::OptionModel::Apply(record, ParseVendor(*attribute, value));
      } catch (const options::OptionError& error) {
        // Collects the error and goes on, so that one exception reports each bad value on its own
        // line. The source prefix tells a bad printer default from a bad job value.
        errors += (errors.empty() ? "" : "\n") + std::string(source) + error.what();
      }
    }
  };
  apply_vendor(vendor_defaults, "the printer's default ");
  apply_vendor(job_vendor, "");
  // Thrown after both maps have been read; no partly filled record reaches the caller.
  if (!errors.empty()) throw options::OptionError(errors);
  for (const auto& [name, keyword] : standard) {
    const StandardAttribute* attribute = FindStandard(name);
    if (attribute == nullptr) continue;
    // A standard keyword that the model does not offer leaves the field as it was, whereas a bad
    // vendor value fails the job record.
    if (const IppKeyword* entry = FindKeyword(attribute->keywords, keyword)) {
      options::OptionModel::Apply(record, {attribute->option->field, entry->value, {}});
    }
  }
  const options::Option& owner = option_model_.Get(Field::DocOwner);
  // Applied last, so no attribute can replace the user as owner. The name is parsed as kRaw, not
  // with the kChecked mode used for vendor values.
  options::OptionModel::Apply(record, option_model_.ParseValue(owner, user, options::ParseMode::kRaw));
  return record;
}

}  // namespace tarken::printer_app
