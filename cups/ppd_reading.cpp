// SPDX-License-Identifier: Apache-2.0
#include "cups/ppd_reading.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string_view>

#include "cups/cups_error.h"

namespace tarken::cups {
namespace {

// Scans a printer description line by line and collects its model number and marked defaults. Both
// are recognised by a prefix at the very start of the line, and lines that don't fit are skipped
// without an error. Only a failure to open or read the file throws.
constexpr std::string_view kDefaultPrefix = "*Default";
constexpr std::string_view kModelNumber = "*cupsModelNumber:";

std::string_view Trimmed(std::string_view text) {
  // The carriage return counts as blank because the file is read in binary and getline removes
  // only the newline.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

PrinterDescriptionFacts ReadPrinterDescription(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CupsError("cannot read the printer description " + path + ": " + std::strerror(errno));
  PrinterDescriptionFacts facts;
  for (std::string line; std::getline(file, line);) {
    const std::string_view text(line);
    if (text.starts_with(kModelNumber)) {
      const std::string_view number = Trimmed(text.substr(kModelNumber.size()));
      int model = 0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), model);
      // The whole trimmed value must be a number: "7" sets the model, "7a" stops before the end
      // and leaves it as it was. A later valid line replaces an earlier one.
      if (error == std::errc() && end == number.data() + number.size()) facts.model = model;
      continue;
    }
    if (!text.starts_with(kDefaultPrefix)) continue;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view keyword = text.substr(kDefaultPrefix.size(), colon - kDefaultPrefix.size());
    // A main keyword has no blanks, so a colon found beyond one doesn't end a default's keyword.
    if (keyword.empty() || keyword.find_first_of(" \t") != std::string_view::npos) continue;
    // "*DefaultColorModel: Gray" becomes keyword "ColorModel" and choice "Gray". Repeated keywords
    // are all kept, in file order.
    facts.defaults.push_back({std::string(keyword), std::string(Trimmed(text.substr(colon + 1)))});
  }
  // The loop also ends on an ordinary end of file, which sets the fail bit; only the bad bit means
  // that reading broke off.
  if (file.bad()) throw CupsError("cannot read the printer description " + path + ": " + std::strerror(errno));
  return facts;
}

}  // namespace tarken::cups
