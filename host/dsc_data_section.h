// SPDX-License-Identifier: Apache-2.0
// The data sections that a PostScript document declares: "%%BeginData: COUNT [TYPE [Bytes|Lines]]"
// or "%%BeginBinary: COUNT", followed by COUNT bytes (or lines) of data that may hold anything,
// lines that look like structuring comments included. The section starts after the line end of
// the line that declares it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace tarken::host {

struct DataSection {
  // Bytes, or lines when `in_lines`, that the section holds; a count too large for 64 bits is the
  // largest value, which no input reaches.
  uint64_t count = 0;
  bool in_lines = false;
};

// The keywords that declare a data section; each is the start of its line.
inline constexpr std::string_view kBeginData = "%%BeginData:";
inline constexpr std::string_view kBeginBinary = "%%BeginBinary:";

// The section that `line` (without its line end) declares; nothing when it declares none or its
// count is not a number.
TARKEN_API std::optional<DataSection> ParseDataSection(std::string_view line);

}  // namespace tarken::host
