// SPDX-License-Identifier: Apache-2.0
// How the option model of a copier model appears over IPP, and how a job's IPP attributes become
// the option record that the plug-in prints with. No PAPPL here: the printer application's driver
// (copier_driver.h) and its request checks read these tables.
//
// - A standard IPP attribute carries a field where one fits (the table in ipp_options.cpp):
//   print-color-mode the colour model, sides the duplex, finishings the staple, output-bin the
//   output, media-type the bypass tray's paper, multiple-document-handling the collation. It
//   applies only on a model whose field is a choice or a flag.
// - Every other choice, flag and text field is a vendor attribute, named from the field's name in
//   IPP's style ("PressProfile" is press-profile), with the choices' names in the same style as its
//   keywords. The account password is never one (printer defaults are kept in the clear and jobs'
//   attributes are shown to anyone who asks), nor is the owner, which is the job's user.
// - A value is one of the field's keywords or anything the option model's own parser takes (a
//   choice's name or alias in any case, a choice's number, a text within the field's size).
//
// The record of a job: the model's first-time defaults, then the printer's vendor defaults, then
// the job's own vendor attributes, then the standard attributes (the job's, else the printer's
// defaults), then the owner from the job's user.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "options/job_options.h"
#include "options/option_model.h"

namespace tarken::printer_app {

// PAPPL keeps at most this many vendor attributes per printer.
inline constexpr std::size_t kMaxVendorAttributes = 32;

// An option model name in IPP's style: lower case, words joined by "-" ("UseKForRGBBlack" is
// use-k-for-rgb-black).
std::string IppName(std::string_view name);

struct IppKeyword {
  std::string keyword;
  uint16_t value;
};

// A standard attribute and the field it carries on one model.
struct StandardAttribute {
  const char* name;                  // "print-color-mode", ...
  const options::Option* option;     // the field on this model
  std::vector<IppKeyword> keywords;  // what each keyword stands for; a keyword not here ("auto")
                                     // leaves the field as it is
};

// A vendor attribute: a field of the model under its IPP name.
struct VendorAttribute {
  std::string name;
  const options::Option* option;
  std::vector<IppKeyword> keywords;  // choices and flags; empty for texts
};

// The IPP face of one copier model. Throws std::out_of_range for a model outside 1 to 11.
class IppOptions {
 public:
  explicit IppOptions(int model);

  const options::OptionModel& option_model() const { return option_model_; }
  const std::vector<StandardAttribute>& standard() const { return standard_; }
  const std::vector<VendorAttribute>& vendor() const { return vendor_; }

  const StandardAttribute* FindStandard(std::string_view name) const;
  const VendorAttribute* FindVendor(std::string_view name) const;
  // Whether the name is the password's, under its IPP name or the option model's.
  bool IsPassword(std::string_view name) const;

  // The keyword of a vendor attribute's or standard attribute's value in the record; the text of a
  // text field.
  static std::string KeywordOf(const std::vector<IppKeyword>& keywords, const options::Option& option,
                               const options::JobOptions& record);

  // Parses a vendor attribute's value; throws options::OptionError naming the attribute, its
  // choices or its size.
  options::Assignment ParseVendor(const VendorAttribute& attribute, std::string_view value) const;

  // The record of a job (see above). `vendor_defaults` and `job_vendor` map vendor attribute names
  // to values; `standard` maps standard attribute names to the keywords in force for the job. Throws
  // one options::OptionError naming every bad vendor value, one a line.
  options::JobOptions JobRecord(const options::JobOptions& defaults,
                                const std::map<std::string, std::string>& vendor_defaults,
                                const std::map<std::string, std::string>& job_vendor,
                                const std::map<std::string, std::string>& standard, const std::string& user) const;

 private:
  options::OptionModel option_model_;
  std::vector<StandardAttribute> standard_;
  std::vector<VendorAttribute> vendor_;
};

}  // namespace tarken::printer_app
