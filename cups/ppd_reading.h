// SPDX-License-Identifier: Apache-2.0
// What the filter reads from the queue's printer description ($PPD): the copier model it was
// written for and the defaults that it marks, which lpadmin and lpoptions change in place.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarken::cups {

struct MarkedDefault {
  std::string keyword;  // the option's keyword, "ColorModel" for "*DefaultColorModel: Gray"
  std::string choice;

  bool operator==(const MarkedDefault&) const = default;
};

struct PrinterDescriptionFacts {
  std::optional<int> model;             // from "*cupsModelNumber: N"
  std::vector<MarkedDefault> defaults;  // in the file's order
};

// Reads the printer description. Throws CupsError naming the file when it cannot be read.
PrinterDescriptionFacts ReadPrinterDescription(const std::string& path);

}  // namespace tarken::cups
