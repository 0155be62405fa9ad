// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/paper_sizes.h"

#include <cstdlib>

namespace keyword_controls {
namespace {

// Width, height, icon.
constexpr PaperSize kPaperSizes[] = {
    {612, 792, 21},   {537, 780, 22},   {792, 1224, 23},  {1224, 792, 24}, {612, 1008, 25}, {396, 612, 26},
    {540, 720, 27},   {842, 1191, 28},  {595, 842, 29},   {537, 780, 30},  {420, 595, 31},  {729, 1032, 32},
    {516, 729, 33},   {595, 935, 34},   {610, 780, 35},   {720, 1008, 36}, {792, 1224, 37}, {612, 792, 38},
    {279, 639, 39},   {297, 684, 40},   {324, 747, 41},   {342, 792, 42},  {360, 828, 43},  {1224, 1584, 44},
    {1584, 2448, 45}, {2448, 3168, 46}, {312, 624, 47},   {459, 649, 48},  {919, 1298, 49}, {649, 918, 50},
    {323, 459, 51},   {323, 649, 52},   {708, 1000, 53},  {499, 708, 54},  {499, 354, 55},  {312, 652, 56},
    {279, 540, 57},   {261, 468, 58},   {1071, 792, 59},  {612, 864, 60},  {612, 936, 61},  {709, 1001, 62},
    {284, 420, 63},   {648, 792, 64},   {720, 792, 65},   {1080, 792, 66}, {684, 864, 70},  {684, 1080, 71},
    {842, 1296, 72},  {667, 914, 73},   {612, 792, 74},   {595, 842, 75},  {684, 864, 76},  {644, 1009, 77},
    {865, 1380, 78},  {612, 914, 79},   {595, 935, 80},   {420, 595, 81},  {516, 729, 82},  {913, 1261, 83},
    {493, 663, 84},   {570, 783, 85},   {1191, 1684, 86}, {842, 1191, 87}, {913, 1261, 88},
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(std::size(kPaperSizes) == 65);

// The subtraction is done in 64 bits so that a size near the 32-bit limits cannot overflow.
// Against a row of 595, sizes 593 to 597 match and 598 does not.
bool Near(int32_t size, uint16_t row) { return std::llabs(int64_t{size} - row) <= kPaperSizeTolerance; }

}  // namespace

std::span<const PaperSize> PaperSizes() { return kPaperSizes; }

// Row order decides between equal or close sizes: 612 × 792 stands in the rows of icons 21, 38 and
// 74 and gives 21, and 709 × 1001 gives 53 because 708 × 1000 comes before its exact row. Width
// and height are not swapped, so 792 × 612 gives kUnknownPaperIcon.
WORD PaperIcon(int32_t width, int32_t height) {
  for (const PaperSize& row : kPaperSizes) {
    if (Near(width, row.width) && Near(height, row.height)) return row.icon;
  }
  return kUnknownPaperIcon;
}

}  // namespace keyword_controls
