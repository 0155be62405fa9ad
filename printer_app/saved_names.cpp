// SPDX-License-Identifier: Apache-2.0
#include "printer_app/saved_names.h"

#include <optional>
#include <vector>

#include "printer_app/driver_names.h"
#include "printer_app/ipp_options.h"

namespace tarken::printer_app {
namespace {

constexpr std::string_view kSectionStart = "<Printer ";
constexpr std::string_view kSectionEnd = "</Printer>";
constexpr std::string_view kDriver = "driver=\"";
constexpr std::string_view kDefaultSuffix = "-default";

// The model of a printer section's first line; 0 for none of the copiers'.
int ModelOfSection(std::string_view line) {
  const std::size_t start = line.find(kDriver);
  if (start == std::string_view::npos) return 0;
  const std::size_t end = line.find('"', start + kDriver.size());
  if (end == std::string_view::npos) return 0;
  return ModelOfDriver(std::string(line.substr(start + kDriver.size(), end - start - kDriver.size())).c_str());
}

// A "NAME-default VALUE" line.
struct DefaultLine {
  std::string name;
  std::string value;
};

std::optional<DefaultLine> ParseDefaultLine(std::string_view line) {
  const std::size_t space = line.find(' ');
  const std::string_view key = line.substr(0, space);
  if (!key.ends_with(kDefaultSuffix) || key.size() == kDefaultSuffix.size()) return std::nullopt;
  return DefaultLine{std::string(key.substr(0, key.size() - kDefaultSuffix.size())),
                     space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1))};
}

std::string Line(const std::string& name, const std::string& value) {
  return name + std::string(kDefaultSuffix) + " " + value;
}

// The choice of the option whose name is `value` in any IPP style; null for none.
const options::Choice* ChoiceNamed(const options::Option& option, const std::string& value) {
  const std::string wanted = options::IppStyleName(value);
  for (const options::Choice& choice : option.choices) {
    if (options::IppStyleName(choice.name) == wanted) return &choice;
  }
  return option.FindChoice(value);
}

// A standard attribute's keyword of this version for a value saved under an older name.
std::optional<std::string> StandardKeyword(const ModelAttribute& attribute, const std::string& value) {
  const std::string wanted = options::IppStyleName(value);
  for (const options::ModelValue& each : attribute.values) {
    if (each.keyword == value) return std::nullopt;
    if (each.keyword == wanted) return each.keyword;
  }
  return std::nullopt;
}

// A vendor choice's keyword of this version for a value saved under an older name.
std::optional<std::string> VendorKeyword(const VendorAttribute& attribute, const std::string& value) {
  if (attribute.keywords.empty()) return std::nullopt;
  const options::Choice* choice = ChoiceNamed(*attribute.option, value);
  if (choice == nullptr) return std::nullopt;
  for (const IppKeyword& keyword : attribute.keywords) {
    if (keyword.value == choice->value) {
      if (keyword.keyword == value) return std::nullopt;
      return keyword.keyword;
    }
  }
  return std::nullopt;
}

// The standard attribute that now carries the field of an older vendor attribute, with its
// keyword for the saved value: "duplex-flag" duplex-no-tumble is sides two-sided-long-edge.
std::optional<DefaultLine> MovedToStandard(const IppOptions& ipp, const DefaultLine& saved) {
  for (const options::Option& option : ipp.option_model().options()) {
    if (options::IppStyleName(option.name) != saved.name) continue;
    const options::Choice* choice = ChoiceNamed(option, saved.value);
    if (choice == nullptr) return std::nullopt;
    options::JobOptions record;
    options::SetWord(record, option.field, choice->value);
    for (const ModelAttribute& attribute : ipp.standard()) {
      if (attribute.values.front().setting.option != &option) continue;
      const std::string keyword = attribute.KeywordOf(record);
      if (!keyword.empty()) return DefaultLine{attribute.name(), keyword};
    }
  }
  return std::nullopt;
}

// Upgrades one printer section's lines in place; a line that goes becomes none.
int UpgradeSection(const IppOptions& ipp, std::vector<std::optional<std::string>>& lines) {
  int changed = 0;
  std::vector<DefaultLine> moved;
  for (std::optional<std::string>& line : lines) {
    const std::optional<DefaultLine> saved = ParseDefaultLine(*line);
    if (!saved) continue;
    std::optional<std::string> keyword;
    if (const ModelAttribute* standard = ipp.FindStandard(saved->name)) {
      keyword = StandardKeyword(*standard, saved->value);
    } else if (const VendorAttribute* vendor = ipp.FindVendor(saved->name)) {
      keyword = VendorKeyword(*vendor, saved->value);
    } else if (std::optional<DefaultLine> carried = MovedToStandard(ipp, *saved)) {
      moved.push_back(std::move(*carried));
      line.reset();
      ++changed;
      continue;
    }
    if (keyword) {
      line = Line(saved->name, *keyword);
      ++changed;
    }
  }
  // A moved default replaces the section's own line of the attribute; without one PAPPL keeps no
  // default of it, and the old line goes.
  for (const DefaultLine& standard : moved) {
    for (std::optional<std::string>& line : lines) {
      if (!line) continue;
      const std::optional<DefaultLine> own = ParseDefaultLine(*line);
      if (own && own->name == standard.name) line = Line(standard.name, standard.value);
    }
  }
  return changed;
}

}  // namespace

std::string UpgradeSavedNames(std::string_view state, int& changed) {
  changed = 0;
  std::string out;
  std::vector<std::optional<std::string>> section;
  int model = 0;
  const auto flush = [&] {
    if (model != 0) changed += UpgradeSection(IppOptions(model), section);
    for (const std::optional<std::string>& line : section) {
      if (line) out += *line + "\n";
    }
    section.clear();
  };
  for (std::size_t start = 0; start < state.size();) {
    const std::size_t end = state.find('\n', start);
    const std::string_view line =
        state.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? state.size() : end + 1;
    if (line.starts_with(kSectionStart)) {
      flush();
      model = ModelOfSection(line);
      out += std::string(line) + "\n";
    } else if (line == kSectionEnd) {
      flush();
      model = 0;
      out += std::string(line) + "\n";
    } else if (model != 0) {
      section.emplace_back(line);
    } else {
      out += std::string(line) + "\n";
    }
  }
  flush();
  return out;
}

}  // namespace tarken::printer_app
