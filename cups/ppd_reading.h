// SPDX-License-Identifier: Apache-2.0
// What the filter reads from the queue's printer description ($PPD): the copier model it was
// written for and the defaults that it marks, which lpadmin and lpoptions change in place.
//
// A description is small (tarken's are about 20 KiB, and the format keeps lines to 255 bytes), so
// reading one is bounded: a file larger than kLargestDescription, or a line longer than
// kLongestDescriptionLine, is no description, and memory never grows with what the path names (a
// device that never ends, a file without line ends).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarken::cups {

inline constexpr std::size_t kLargestDescription = 1 << 20;
inline constexpr std::size_t kLongestDescriptionLine = 4096;

struct MarkedDefault {
  std::string keyword;  // the option's keyword, "ColorModel" for "*DefaultColorModel: Gray"
  std::string choice;

  bool operator==(const MarkedDefault&) const = default;
};

struct PrinterDescriptionFacts {
  std::optional<int> model;             // from "*cupsModelNumber: N"
  std::vector<MarkedDefault> defaults;  // in the file's order
};

// Reads the printer description. Throws CupsError naming the file and the cause when it cannot be
// read, is larger than a description can be or has a line longer than one can be.
PrinterDescriptionFacts ReadPrinterDescription(const std::string& path);

}  // namespace tarken::cups
