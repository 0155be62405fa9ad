// SPDX-License-Identifier: Apache-2.0
// Captions made fit for showing as plain text: their mnemonic marks and colons taken out.
#pragma once

#include <cstddef>

namespace keyword_controls {

// The longest caption that is cleaned up; characters after it are dropped.
inline constexpr std::size_t kLongestCaption = 257;

// Copies the caption onto itself without its "&" and ":" characters: "&Paper Size:" becomes
// "Paper Size".
void CleanUpCaption(char* caption);

}  // namespace keyword_controls
