// SPDX-License-Identifier: Apache-2.0
#include "about/bounded_text.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace about {

// Measures the text already in the buffer and copies only what fits before the final NUL: with
// size 8 and five characters held, two more fit.
void AppendCut(char* buffer, std::size_t size, const char* text) {
  assert(buffer != nullptr && size > 0 && text != nullptr);
  const std::size_t used = strnlen(buffer, size - 1);
  const std::size_t copied = std::min(std::strlen(text), size - 1 - used);
  std::memcpy(buffer + used, text, copied);
  buffer[used + copied] = '\0';
}

}  // namespace about
