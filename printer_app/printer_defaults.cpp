// SPDX-License-Identifier: Apache-2.0
#include "printer_app/printer_defaults.h"

#include <cstring>
#include <memory>

#include "options/option_constraints.h"
#include "printer_app/pappl_keywords.h"

namespace tarken::printer_app {
namespace {

// Reads, checks and stores a printer's option defaults, which live in two places: vendor options
// as driver attributes, and a few standard attributes as fields of PAPPL's driver data. The
// kKeptDefaults table describes the second group, a getter and a setter to each row, and FindKept
// leads from a name to its row. CheckDefaults expects the full set that WithChange builds from
// CurrentDefaults, while StoreDefaults takes just the change and relies on that check having come
// first.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// Where PAPPL keeps a standard attribute's printer default in the driver data.
struct KeptDefault {
  const char* name;
  IppDefault ipp_default;
  const char* unset_keyword;  // UnsetKeyword
  std::string (*get)(const pappl_pr_driver_data_t& data);
  // False when PAPPL has no such value for the printer.
  bool (*set)(pappl_pr_driver_data_t& data, const std::string& keyword);
};

// A std::string cannot be built from null; the empty text tells CurrentDefaults that there is no
// default to report.
std::string OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
constexpr KeptDefault kKeptDefaults[] = {
    {"print-color-mode", IppDefault::kPappl, "auto",
     [](const pappl_pr_driver_data_t& data) { return OrEmpty(ColorModeKeyword(data.color_default)); },
     [](pappl_pr_driver_data_t& data, const std::string& keyword) {
       // An unknown keyword leaves 0 in the field before false is returned. StoreDefaults
       // therefore sets a copy and drops it on false.
       data.color_default = ColorModeOf(keyword);
       return data.color_default != 0;
     }},
    {"sides", IppDefault::kApplication, nullptr,
     [](const pappl_pr_driver_data_t& data) { return OrEmpty(SidesKeyword(data.sides_default)); },
     [](pappl_pr_driver_data_t& data, const std::string& keyword) {
       data.sides_default = SidesOf(keyword);
       return data.sides_default != 0;
     }},
    {"output-bin", IppDefault::kApplication, nullptr,
     [](const pappl_pr_driver_data_t& data) {
       // PAPPL keeps the bin as an index into the driver's list; an index outside the list reads
       // as no default.
       return data.bin_default >= 0 && data.bin_default < data.num_bin ? OrEmpty(data.bin[data.bin_default]) : "";
     },
     [](pappl_pr_driver_data_t& data, const std::string& keyword) {
       for (int i = 0; i < data.num_bin; ++i) {
         if (keyword == data.bin[i]) {
           data.bin_default = i;
           return true;
         }
       }
       return false;
     }},
    {"media-type", IppDefault::kNone, nullptr,
     [](const pappl_pr_driver_data_t& data) { return OrEmpty(data.media_default.type); },
     [](pappl_pr_driver_data_t& data, const std::string& keyword) {
       // A keyword without room for its terminator is refused, because a cut one would name a
       // different type. strncpy then pads with zeros, so nothing of a longer earlier type
       // remains.
       if (keyword.size() >= sizeof data.media_default.type) return false;
       std::strncpy(data.media_default.type, keyword.c_str(), sizeof data.media_default.type - 1);
       return true;
     }},
};

const KeptDefault* FindKept(std::string_view name) {
  for (const KeptDefault& kept : kKeptDefaults) {
    if (name == kept.name) return &kept;
  }
  return nullptr;
}

// A standard default's value is one of the attribute's values on the model, or its unset keyword.
std::string WhyNotStandard(const IppOptions& ipp, const std::string& name, const std::string& value) {
  // Both are needed: the model must offer the attribute and PAPPL must have a place for its
  // default.
  const ModelAttribute* attribute = ipp.FindStandard(name);
  const KeptDefault* kept = FindKept(name);
  if (attribute == nullptr || kept == nullptr) {
    return name + "-default: copier model " + std::to_string(ipp.option_model().model()) + " has no default of it";
  }
  // Tested apart from the model's values, since the unset keyword is PAPPL's and sets nothing in
  // the record.
  if (kept->unset_keyword != nullptr && value == kept->unset_keyword) return {};
  std::vector<std::string> choices;
  if (kept->unset_keyword != nullptr) choices.push_back(kept->unset_keyword);
  for (const options::ModelValue& each : attribute->values) {
    // The value goes through IppStyleName here and again in StoreDefaults, so the spelling that is
    // checked is the spelling that is stored.
    if (each.keyword == options::IppStyleName(value)) return {};
    choices.push_back(each.keyword);
  }
  return NotAChoice(name, value, choices);
}

}  // namespace

bool HasPrinterDefault(std::string_view standard_name) { return FindKept(standard_name) != nullptr; }

IppDefault IppDefaultOf(std::string_view standard_name) {
  const KeptDefault* kept = FindKept(standard_name);
  return kept != nullptr ? kept->ipp_default : IppDefault::kNone;
}

const char* UnsetKeyword(std::string_view standard_name) {
  const KeptDefault* kept = FindKept(standard_name);
  return kept != nullptr ? kept->unset_keyword : nullptr;
}

IppChoices CurrentDefaults(const IppOptions& ipp, pappl_printer_t* printer) {
  IppChoices defaults;
  const std::unique_ptr<ipp_t, IppDeleter> attributes(papplPrinterGetDriverAttributes(printer));
  for (const VendorAttribute& attribute : ipp.vendor()) {
    // IPP_TAG_ZERO matches a value of whatever type, as vendor options differ in theirs.
    ipp_attribute_t* value = ippFindAttribute(attributes.get(), (attribute.name + "-default").c_str(), IPP_TAG_ZERO);
    if (value == nullptr) continue;
    std::string text = ValueText(value);
    // Free text is reported as it stands. Other kinds are parsed into a scratch record and read
    // back, which turns another spelling of a choice into its keyword.
    if (attribute.option->kind != options::OptionKind::kText) {
      try {
        options::JobOptions record;
        options::OptionModel::Apply(record, ipp.ParseVendor(attribute, text));
        text = IppOptions::KeywordOf(attribute, record);
      } catch (const options::OptionError&) {
        // Kept as stored: a job names it as a bad default.
      }
    }
    defaults.vendor[attribute.name] = text;
  }
  pappl_pr_driver_data_t data;
  papplPrinterGetDriverData(printer, &data);
  for (const KeptDefault& kept : kKeptDefaults) {
    // The driver data has these fields for every model, so those the model does not offer are left
    // out.
    if (ipp.FindStandard(kept.name) == nullptr) continue;
    if (std::string keyword = kept.get(data); !keyword.empty()) defaults.standard[kept.name] = std::move(keyword);
  }
  return defaults;
}

DefaultsCheck CheckDefaults(AppContext& context, const IppOptions& ipp, const IppChoices& wanted) {
  DefaultsCheck check;
  // Collects every bad value instead of stopping at the first. good() looks at the message alone,
  // so each failure has to add text.
  const auto bad = [&](const std::string& name, const std::string& line) {
    check.bad.push_back(name);
    check.message += (check.message.empty() ? "" : "\n") + line;
  };
  for (const auto& [name, value] : wanted.vendor) {
    const VendorAttribute* attribute = ipp.FindVendor(name);
    if (attribute == nullptr) {
      bad(name, name + "-default: copier model " + std::to_string(ipp.option_model().model()) + " has no such option");
      continue;
    }
    try {
      // Parsed only to see whether it throws; the result is dropped.
      ipp.ParseVendor(*attribute, value);
    } catch (const options::OptionError& error) {
      bad(name, error.what());
    }
  }
  for (const auto& [name, value] : wanted.standard) {
    if (const std::string why = WhyNotStandard(ipp, name, value); !why.empty()) bad(name, why);
  }
  // The rules can be tested only on values that parse, so a bad one ends the check here.
  if (!check.good()) return check;
  // The defaults as a job would meet them must keep the rules.
  try {
    options::RequireConstraintsHeld(ipp.option_model(),
                                    ipp.PrinterRecord(context.FirstTimeDefaults(ipp.option_model().model()), wanted),
                                    "these defaults break the option rules:");
  } catch (const options::OptionError& error) {
    // The bad list stays empty, as the fault lies in the combination; the message alone makes
    // good() false.
    check.breaks_rule = true;
    check.message = error.what();
  }
  return check;
}

// Works on its own copy, so the caller's set stays as it was. For example, A=1, B=2 with the
// change B=3 gives A=1, B=3.
IppChoices WithChange(IppChoices defaults, const IppChoices& change) {
  for (const auto& [name, value] : change.vendor) defaults.vendor[name] = value;
  for (const auto& [name, value] : change.standard) defaults.standard[name] = value;
  return defaults;
}

bool StoreDefaults(pappl_printer_t* printer, const IppChoices& change) {
  pappl_pr_driver_data_t data;
  // Starts from the present data so that fields the change does not name keep their values.
  papplPrinterGetDriverData(printer, &data);
  for (const auto& [name, keyword] : change.standard) {
    const KeptDefault* kept = FindKept(name);
    // Leaves before PAPPL is given anything, so one refused keyword keeps the whole change from
    // being stored.
    if (kept == nullptr || !kept->set(data, options::IppStyleName(keyword))) return false;
  }
  cups_option_t* vendor = nullptr;
  int count = 0;
  // cupsAddOption may move the array and replaces an option of the same name, so both the pointer
  // and the count are carried on.
  for (const auto& [name, value] : change.vendor) count = cupsAddOption(name.c_str(), value.c_str(), count, &vendor);
  // One call hands over both groups, the standard fields in data and the vendor options in the
  // list.
  const bool stored = papplPrinterSetDriverDefaults(printer, &data, count, vendor);
  cupsFreeOptions(count, vendor);
  return stored;
}

}  // namespace tarken::printer_app
