// SPDX-License-Identifier: Apache-2.0
#include "options/text_match.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace options {
namespace {

// Picks the listed name closest to what was typed by a case-blind edit distance. EditDistance
// keeps one row of the distance table, so `diagonal` must carry the cell that each step
// overwrites; NearestName runs it over the names in order, and on a tie the earlier name stays.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t change = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names) {
  std::optional<std::string_view> nearest;
  // Starts one above the allowed distance because the test below is strict: 7 letters allow 7 / 3
  // = 2, so distance 2 beats the initial 3.
  std::size_t best = std::max<std::size_t>(1, typed.size() / 3) + 1;
  for (const std::string_view name : names) {
    const std::size_t distance = EditDistance(typed, name);
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

}  // namespace options
