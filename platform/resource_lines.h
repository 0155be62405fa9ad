// SPDX-License-Identifier: Apache-2.0
// The line-by-line walk that the resource texts (dialog templates, icons) share: blank lines and
// lines whose first character after blanks is '#' are passed over.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Calls `parse(line)` for each line that holds something, in order; `parse` returns an error text,
// empty when the line is good. Returns false at the first bad line, with `error` (when given) set
// to "line N: " and the error text.
template <typename ParseLine>
bool ParseResourceLines(std::string_view text, std::string* error, ParseLine parse) {
  unsigned line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    const std::string fault = parse(line);
    if (fault.empty()) continue;
    if (error != nullptr) *error = "line " + std::to_string(line_number) + ": " + fault;
    return false;
  }
  return true;
}

}  // namespace platform
