// SPDX-License-Identifier: Apache-2.0
// Texts in fixed buffers: appending that never writes past the buffer.
#pragma once

#include <cstddef>

namespace about {

// Copies `text` to the end of the NUL-terminated text in `buffer`, cut so that the whole stays
// terminated within `size` bytes.
void AppendCut(char* buffer, std::size_t size, const char* text);

}  // namespace about
