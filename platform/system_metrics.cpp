// SPDX-License-Identifier: Apache-2.0
#include "platform/system_metrics.h"

#include <utility>

namespace {

// Answers metric and colour queries by searching two small constant tables from front to back; an
// index that a table lacks yields the fallback its caller passes to Find.
constexpr std::pair<int, int> kMetrics[] = {
    {SM_CXICON, 32},
    {SM_CYICON, 32},
};

constexpr std::pair<int, COLORREF> kColors[] = {
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
};

template <typename Value, std::size_t count>
Value Find(const std::pair<int, Value> (&table)[count], int index, Value missing) {
  for (const auto& [known, value] : table) {
    // The first match wins, so a second row for an index would have no effect.
    if (known == index) return value;
  }
  return missing;
}

}  // namespace

int GetSystemMetrics(int index) { return Find(kMetrics, index, 0); }

COLORREF GetSysColor(int index) { return Find(kColors, index, RGB(0, 0, 0)); }
