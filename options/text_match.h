// SPDX-License-Identifier: Apache-2.0
// Matching names as users type them: in any case, and the nearest name for a near miss.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace options {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The name nearest to `typed` (fewest letters added, dropped or changed, in any case) when it is
// near enough to be what the user meant: at most a third of its letters, and at least one, differ.
std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names);

}  // namespace options
