// SPDX-License-Identifier: Apache-2.0
#include "host/dsc_data_section.h"

#include <algorithm>
#include <limits>

namespace tarken::host {
namespace {

constexpr std::string_view kLines = "Lines";
constexpr std::string_view kBlanks = " \t";

// The next word of `text`, taken off its front.
std::string_view NextWord(std::string_view& text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  // A word that runs to the end of the text gives npos, which min turns into the text's size.
  const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

std::optional<uint64_t> Count(std::string_view word) {
  if (word.empty()) return std::nullopt;
  constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
  uint64_t count = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // The test comes before the multiplication, which could wrap. From 1844674407370955161 a digit
    // 5 still fits and gives exactly the largest value, while a 6 saturates. Once saturated, the
    // count stays there whatever digits follow.
    count = count > (kLargest - digit) / 10 ? kLargest : count * 10 + digit;
  }
  return count;
}

}  // namespace

// "%%BeginData: 12 Hex Lines" gives 12 lines; "%%BeginData: 12" gives 12 bytes, because the
// missing words come back empty. "Lines" must match in case, and words after a %%BeginBinary count
// are ignored.
std::optional<DataSection> ParseDataSection(std::string_view line) {
  const bool data = line.starts_with(kBeginData);
  if (!data && !line.starts_with(kBeginBinary)) return std::nullopt;
  std::string_view arguments = line.substr(data ? kBeginData.size() : kBeginBinary.size());
  const std::optional<uint64_t> count = Count(NextWord(arguments));
  if (!count) return std::nullopt;
  if (!data) return DataSection{*count, false};
  NextWord(arguments);  // the type: Hex, Binary or ASCII; the count does not depend on it
  return DataSection{*count, NextWord(arguments) == kLines};
}

}  // namespace tarken::host
