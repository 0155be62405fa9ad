// SPDX-License-Identifier: Apache-2.0
// The system font: the one font that every device context measures and draws with. Its metrics are
// a built-in table, so that text measures the same on every machine: a width for each character,
// the average character width and the height of a line.
#pragma once

#include <string_view>

namespace platform {

struct SystemFontMetrics {
  int height;         // pixels from the top of the tallest character to the bottom of the lowest
  int average_width;  // the width of a typical lower-case character
  int max_width;      // the width of the widest character
};

const SystemFontMetrics& SystemFont();

// The width of one character in pixels. Characters the table does not hold (control characters,
// codes from 127 up) measure the average width.
int SystemFontCharacterWidth(char character);

// The width of the text in pixels: its characters' widths added up.
int SystemFontTextWidth(std::string_view text);

}  // namespace platform
