// SPDX-License-Identifier: Apache-2.0
// Icons: a module's icon resources are text files among its resources ("138.icon" for id 138), each
// holding one or more images of the same picture in 16 colours. Blank lines and lines starting with
// "#" are ignored.
//
//   palette RRGGBB ... (16 colours in hexadecimal, indexes 0 to F)
//   image 32 32
//   32 rows of 32 characters: a palette index 0-9 or A-F, or "." for a transparent pixel
//   image 16 16            (more images may follow, each with its rows)
//
// An icon loaded once stays loaded and is shared: loading it again gives the same handle, and it is
// not freed, as the old platform's module icons were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resource_name.h"
#include "platform/types.h"

// The module's icon `name` (MAKEINTRESOURCE(id) or a name); 0 when it has none or it is faulty.
TARKEN_EXPORT HICON LoadIcon(HINSTANCE module, const char* name);
// Gives an icon back after use. Icons are shared and stay loaded, so nothing is freed; FALSE for a
// handle that names no icon.
TARKEN_EXPORT BOOL DestroyIcon(HICON icon);

namespace platform {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row by row from the top, 0xAARRGGBB; alpha 0 is transparent
};

struct Icon {
  std::vector<IconImage> images;  // in file order
};

// Parses an icon file; on a fault returns nothing and, when `error` is given, "line N: what".
TARKEN_API std::optional<Icon> ParseIcon(std::string_view text, std::string* error = nullptr);

// The icon's image `size` pixels wide, else its first image; nothing for a handle that names no icon.
TARKEN_API std::optional<IconImage> GetIconImage(HICON icon, int size = 32);

}  // namespace platform
