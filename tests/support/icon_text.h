// SPDX-License-Identifier: Apache-2.0
// Icons in the platform's icon text, for tests that need an icon resource of a given size and do not
// care how it looks.
#pragma once

#include <string>

namespace test_support {

// One square image of `size` pixels a side, every pixel the palette index `pixel` (0-9, A-F) of an
// all-black palette.
inline std::string SolidIconText(int size, char pixel) {
  std::string icon = "palette";
  for (int i = 0; i < 16; ++i) icon += " 000000";
  icon += "\nimage " + std::to_string(size) + " " + std::to_string(size) + "\n";
  for (int i = 0; i < size; ++i) icon += std::string(static_cast<std::size_t>(size), pixel) + "\n";
  return icon;
}

}  // namespace test_support
