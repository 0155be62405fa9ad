// SPDX-License-Identifier: Apache-2.0
#include "printer_app/ipp_options.h"

#include <algorithm>
#include <stdexcept>

#include "options/option_constraints.h"

namespace tarken::printer_app {
namespace {

using options::Field;
using options::OptionKind;

// Builds the attribute tables of one copier model and turns IPP names and values into an option
// record. The constructor sorts the model's fields into standard and vendor attributes, and the
// parsing methods look names up there and write each value as a "Field=Value" string. Bad values
// are gathered as lines of one error text, so a caller learns of them together. A printer's
// defaults are applied over the first-time defaults, and a job's choices are laid over that
// record.
bool HasChoices(const options::Option& option) {
  return option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag;
}

const IppKeyword* FindKeyword(const std::vector<IppKeyword>& keywords, std::string_view keyword) {
  for (const IppKeyword& entry : keywords) {
    if (entry.keyword == keyword) return &entry;
  }
  return nullptr;
}

// The newline goes before a line, not after it, so the text has no blank line at either end and
// stays empty exactly while nothing has been added, which is what the callers test.
void AddLine(std::string& lines, const std::string& line) { lines += (lines.empty() ? "" : "\n") + line; }

}  // namespace

std::string NotAChoice(const std::string& name, std::string_view value, const std::vector<std::string>& choices) {
  std::string list;
  for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + choice;
  return name + ": '" + std::string(value) + "' is not one of its choices (" + name + " takes " + list + ")";
}

// The pointers lead into `values`, so they hold only while this attribute lives and its vector is
// left unchanged.
std::vector<const options::ModelValue*> ModelAttribute::Choices() const {
  std::vector<const options::ModelValue*> choices;
  for (const options::ModelValue& value : values) {
    const bool known = std::any_of(choices.begin(), choices.end(), [&](const options::ModelValue* chosen) {
      // Both the option and the value must match: the same number set on two different options
      // counts as two choices.
      return chosen->setting.option == value.setting.option && chosen->setting.value == value.setting.value;
    });
    if (!known) choices.push_back(&value);
  }
  return choices;
}

std::string ModelAttribute::KeywordOf(const options::JobOptions& record) const {
  for (const options::ModelValue& value : values) {
    if (options::Word(record, value.setting.option->field) == value.setting.value) return value.keyword;
  }
  return {};
}

IppOptions::IppOptions(int model) : option_model_(model) {
  // Fields that a standard attribute sets on this model are remembered here, so that the second
  // loop does not offer them again under a vendor name, where the two could disagree.
  std::vector<Field> standard_fields;
  for (const options::StandardAttribute& attribute : options::StandardAttributes()) {
    std::vector<options::ModelValue> values = options::ValuesOn(option_model_, attribute);
    if (values.empty()) continue;
    // Has to come before the move below, which empties `values`.
    for (const options::ModelValue& value : values) standard_fields.push_back(value.setting.option->field);
    standard_.push_back({&attribute, std::move(values)});
  }
  for (const options::Option& option : option_model_.options()) {
    const bool standard =
        std::find(standard_fields.begin(), standard_fields.end(), option.field) != standard_fields.end();
    // An option of any other kind gets no vendor entry, so FindVendor returns null for it and a
    // request cannot set it by name.
    const bool settable = HasChoices(option) || option.kind == OptionKind::kText;
    if (standard || !settable || option.field == Field::Password || option.field == Field::DocOwner) continue;
    std::vector<IppKeyword> keywords;
    for (const options::Choice& choice : option.choices)
      keywords.push_back({options::IppStyleName(choice.name), choice.value});
    vendor_.push_back({options::IppStyleName(option.name), &option, std::move(keywords)});
  }
  // Checked when the tables are built, so a model that outgrows the limit fails at once: 32
  // entries pass, 33 throw.
  if (vendor_.size() > kMaxVendorAttributes) {
    throw std::logic_error("copier model " + std::to_string(model) +
                           " has more vendor attributes than a printer keeps");
  }
}

const ModelAttribute* IppOptions::FindStandard(std::string_view name) const {
  for (const ModelAttribute& attribute : standard_) {
    if (attribute.name() == name) return &attribute;
  }
  return nullptr;
}

const VendorAttribute* IppOptions::FindVendor(std::string_view name) const {
  for (const VendorAttribute& attribute : vendor_) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

// Read from the option model because the constructor keeps the password out of the vendor table,
// where FindVendor would look.
std::string IppOptions::PasswordName() const { return options::IppStyleName(option_model_.Get(Field::Password).name); }

std::string IppOptions::KeywordOf(const VendorAttribute& attribute, const options::JobOptions& record) {
  if (attribute.option->kind == OptionKind::kText) return std::string(options::Text(record, attribute.option->field));
  const uint16_t value = options::Word(record, attribute.option->field);
  for (const IppKeyword& entry : attribute.keywords) {
    if (entry.value == value) return entry.keyword;
  }
  // A value without a keyword is shown as its number, so 7 becomes "7".
  return std::to_string(value);
}

options::Assignment IppOptions::ParseVendor(const VendorAttribute& attribute, std::string_view value) const {
  // Keywords are tried first because they are in IPP style ("custom-3"), which differs from the
  // choice's own name ("Custom3"); whatever misses goes to the option model's parser.
  if (const IppKeyword* keyword = FindKeyword(attribute.keywords, value)) {
    return {attribute.option->field, keyword->value, {}};
  }
  try {
    return option_model_.ParseValue(*attribute.option, value, options::ParseMode::kChecked);
  } catch (const options::OptionError& error) {
    // A field without keywords has no list of choices to show, so the parser's own message is kept
    // behind the attribute's name.
    if (attribute.keywords.empty()) throw options::OptionError(attribute.name + ": " + error.what());
    std::vector<std::string> choices;
    for (const IppKeyword& keyword : attribute.keywords) choices.push_back(keyword.keyword);
    throw options::OptionError(NotAChoice(attribute.name, value, choices));
  }
}

std::vector<std::string> IppOptions::VendorAssignments(const std::map<std::string, std::string>& vendor,
                                                       const std::string& source, std::string& errors) const {
  std::vector<std::string> assignments;
  for (const auto& [name, value] : vendor) {
    const VendorAttribute* attribute = FindVendor(name);
    // A name that this model has no vendor attribute for is passed over without an error.
    if (attribute == nullptr) continue;
    try {
      const options::Assignment parsed = ParseVendor(*attribute, value);
      const std::string field(attribute->option->name);
      // Choices and flags are written as their number, so "custom-3" and "Custom3" end up as the
      // same assignment.
      assignments.push_back(
          field + "=" + (attribute->option->kind == OptionKind::kText ? parsed.text : std::to_string(parsed.number)));
    } catch (const options::OptionError& error) {
      AddLine(errors, source + error.what());
    }
  }
  return assignments;
}

std::vector<std::string> IppOptions::StandardAssignments(const std::map<std::string, std::string>& standard,
                                                         const std::string& source, std::string& errors) const {
  std::vector<std::string> assignments;
  for (const auto& [name, given] : standard) {
    const options::StandardAttribute* attribute = options::FindStandardAttribute(name);
    if (attribute == nullptr || attribute->kind == options::AttributeKind::kPrintService) continue;
    // Takes one item a round: "a,b" gives "a", then "b", and a trailing comma ends the loop
    // without an empty item. Where the attribute takes no list, the whole text is one value.
    for (std::string_view values = given; !values.empty();) {
      const std::size_t comma = attribute->takes_list ? values.find(',') : std::string_view::npos;
      // In IPP's style, a choice's name and an earlier version's keyword ("mailbox-bin3", which a
      // print service's queue made then still sends) are the keyword of this one.
      const std::string value = options::IppStyleName(values.substr(0, comma));
      values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
      if (const std::optional<options::ModelValue> found = options::FindValueOn(option_model_, *attribute, value)) {
        // The value that asks for nothing (finishings none) leaves what the defaults chose.
        if (!found->service_default) assignments.push_back(found->setting.Assignment());
      } else if (const options::AttributeValue* known = options::FindAttributeValue(*attribute, value)) {
        // Names the table's keyword, which may be spelled differently from what the client sent.
        AddLine(errors,
                source + name + "=" + known->keyword + ": " + options::LackingOn(option_model_, *attribute, *known));
      }
    }
  }
  return assignments;
}

options::JobOptions IppOptions::PrinterRecord(const options::JobOptions& first_time, const IppChoices& printer) const {
  const std::string source = "the printer's default ";
  std::string errors;
  std::vector<std::string> assignments = VendorAssignments(printer.vendor, source, errors);
  // Adds to the same `errors` as the vendor values did, so one exception reports both kinds.
  for (std::string& assignment : StandardAssignments(printer.standard, source, errors))
    assignments.push_back(std::move(assignment));
  // Thrown before anything is applied, so bad defaults never yield a half-filled record.
  if (!errors.empty()) throw options::OptionError(errors);
  options::JobOptions record = first_time;
  option_model_.ApplyAssignments(record, assignments, options::ParseMode::kChecked);
  return record;
}

options::JobOptions IppOptions::JobRecord(const options::JobOptions& first_time, const IppChoices& printer,
                                          const IppChoices& job, const std::string& user,
                                          std::vector<std::string>& notices) const {
  std::string errors;
  options::JobOptions record;
  // The defaults' errors are held back so that the job's own bad values can join them. `record`
  // then stays without the defaults, but the throw below comes before it is used.
  try {
    record = PrinterRecord(first_time, printer);
  } catch (const options::OptionError& error) {
    errors = error.what();
  }
  const std::vector<std::string> own = VendorAssignments(job.vendor, "", errors);
  const std::vector<std::string> standard = StandardAssignments(job.standard, "", errors);
  if (!errors.empty()) throw options::OptionError(errors);
  // Replaces whatever `notices` held before. The two lists stay apart because the rules treat
  // standard choices and the job's own options differently.
  notices = options::ApplyJobChoices(option_model_, record, standard, own);
  // Tests the merged result, after the job's choices have been settled over the defaults.
  options::RequireConstraintsHeld(option_model_, record, "the job's options break the option rules:");
  // Set last, so the job's user stands over any owner that came with the first-time defaults.
  const options::Option& owner = option_model_.Get(Field::DocOwner);
  options::OptionModel::Apply(record, option_model_.ParseValue(owner, user, options::ParseMode::kRaw));
  return record;
}

}  // namespace tarken::printer_app
