// SPDX-License-Identifier: Apache-2.0
// How the option model of a copier model appears over IPP, and how a job's IPP attributes become
// the option record that the plug-in prints with. No PAPPL here: the printer application's driver
// (copier_driver.h), its printer defaults (printer_defaults.h) and its jobs read these tables.
//
// - The standard attributes (sides, print-color-mode, finishings, output-bin, media-type,
//   multiple-document-handling, collate) are the table of options/standard_attributes.h, which
//   every front end reads: a model offers an attribute's values that set one of its fields, with
//   the table's keywords, and each value sets what the table says. Those the print service and the
//   device carry out (copies, media, ...) are PAPPL's and set no field.
// - Every other choice, flag and text field is a vendor attribute, named from the field's name in
//   the table's IPP style ("PressProfile" is press-profile), with the choices' names in the same
//   style as its keywords ("Custom3" is custom-3). The account password is never one (printer
//   defaults are kept in the clear and jobs' attributes are shown to anyone who asks), nor is the
//   owner, which is the job's user.
// - A vendor value is one of the field's keywords or anything the option model's own parser takes
//   (a choice's name or alias in any case, a choice's number, a text within the field's size).
//
// The record of a job: the model's first-time defaults, then the printer's defaults (its vendor
// defaults and its defaults of the standard attributes), then the job's own choices, settled by
// the option rules as a print job's choices are (options::ApplyJobChoices: its standard attributes,
// and its vendor attributes as its own options), then the owner from the job's user.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "options/job_options.h"
#include "options/option_model.h"
#include "options/standard_attributes.h"

namespace tarken::printer_app {

// PAPPL keeps at most this many vendor attributes per printer.
inline constexpr std::size_t kMaxVendorAttributes = 32;

// A standard attribute as one model takes it: the table's values that set a field of the model.
struct ModelAttribute {
  const options::StandardAttribute* attribute;
  std::vector<options::ModelValue> values;  // in the table's order

  const char* name() const { return attribute->name; }
  // The values, one for each value of the field that they set (the first keyword of each, as
  // `monochrome` stands for process-monochrome, auto-monochrome and bi-level): what a list of the
  // printer's choices offers.
  std::vector<const options::ModelValue*> Choices() const;
  // The first keyword that sets the record's value of the attribute's field; empty when none does.
  std::string KeywordOf(const options::JobOptions& record) const;
};

struct IppKeyword {
  std::string keyword;
  uint16_t value;
};

// A vendor attribute: a field of the model under its IPP name.
struct VendorAttribute {
  std::string name;
  const options::Option* option;
  std::vector<IppKeyword> keywords;  // choices and flags; empty for texts
};

// Choices by IPP name: vendor attributes' values and standard attributes' keywords, as a job or a
// printer's defaults give them. A standard attribute's value may be a comma-separated list where
// the attribute takes one (finishings).
struct IppChoices {
  std::map<std::string, std::string> vendor;
  std::map<std::string, std::string> standard;
};

// "NAME: 'VALUE' is not one of its choices (NAME takes A, B, ...)".
std::string NotAChoice(const std::string& name, std::string_view value, const std::vector<std::string>& choices);

// The IPP face of one copier model. Throws std::out_of_range for a model outside 1 to 11.
class IppOptions {
 public:
  explicit IppOptions(int model);

  const options::OptionModel& option_model() const { return option_model_; }
  // The standard attributes that set a field of the model, in the table's order.
  const std::vector<ModelAttribute>& standard() const { return standard_; }
  const std::vector<VendorAttribute>& vendor() const { return vendor_; }

  const ModelAttribute* FindStandard(std::string_view name) const;
  const VendorAttribute* FindVendor(std::string_view name) const;
  // The password's IPP name, which no job or default may carry.
  std::string PasswordName() const;

  // The keyword of a vendor attribute's value in the record; the text of a text field.
  static std::string KeywordOf(const VendorAttribute& attribute, const options::JobOptions& record);

  // Parses a vendor attribute's value; throws options::OptionError naming the attribute and its
  // choices (NotAChoice), or its size.
  options::Assignment ParseVendor(const VendorAttribute& attribute, std::string_view value) const;

  // The printer's defaults over the model's first-time defaults. Throws one options::OptionError
  // naming every bad value ("the printer's default NAME: ..."), one a line.
  options::JobOptions PrinterRecord(const options::JobOptions& first_time, const IppChoices& printer) const;

  // The record of a job (see above); `notices` receives what the option rules settled. Throws one
  // options::OptionError naming every bad value, one a line, or the combinations that the rules
  // refuse.
  options::JobOptions JobRecord(const options::JobOptions& first_time, const IppChoices& printer, const IppChoices& job,
                                const std::string& user, std::vector<std::string>& notices) const;

 private:
  // The record's assignments of standard choices (`Field=Value`), each of a list's values; a value
  // that the table has but the model cannot carry out adds a line to `errors`, one that the table
  // does not know (auto, punch, a client's own media types) gives nothing.
  std::vector<std::string> StandardAssignments(const std::map<std::string, std::string>& standard,
                                               const std::string& source, std::string& errors) const;
  // The vendor values as `Field=Value` assignments; a bad value adds a line to `errors`.
  std::vector<std::string> VendorAssignments(const std::map<std::string, std::string>& vendor,
                                             const std::string& source, std::string& errors) const;

  options::OptionModel option_model_;
  std::vector<ModelAttribute> standard_;
  std::vector<VendorAttribute> vendor_;
};

}  // namespace tarken::printer_app
