// SPDX-License-Identifier: Apache-2.0
// The paper table: the sizes of the platform's paper numbers in points (1/72 inch), each with the
// icon that shows it, and the matching of a size to its icon.
#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace keyword_controls {

struct PaperSize {
  uint16_t width;  // points
  uint16_t height;
  uint16_t icon;  // 20 plus the platform's paper number: 21 Letter, 29 A4
};

// The 65 rows, in the platform's order, without the row of zeros that ends the stored table.
std::span<const PaperSize> PaperSizes();

// A size may be this many points off a row's and still match it.
inline constexpr int kPaperSizeTolerance = 2;
// The icon of a size that matches no row.
inline constexpr WORD kUnknownPaperIcon = 277;

// The icon of the first row whose width and height are each within the tolerance of the size;
// kUnknownPaperIcon when none is.
WORD PaperIcon(int32_t width, int32_t height);

}  // namespace keyword_controls
