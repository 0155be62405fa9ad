// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/caption_cleanup.h"

#include <cassert>

namespace keyword_controls {

// Filters the caption in place, which works because the write position never passes the read
// position; a caption of 257 or more kept characters gets its closing zero at index 257.
void CleanUpCaption(char* caption) {
  assert(caption != nullptr);
  std::size_t kept = 0;
  for (std::size_t read = 0; read < kLongestCaption && caption[read] != '\0'; ++read) {
    const char character = caption[read];
    if (character != '&' && character != ':') caption[kept++] = character;
  }
  caption[kept] = '\0';
}

}  // namespace keyword_controls
