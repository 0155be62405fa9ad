// SPDX-License-Identifier: Apache-2.0
// Cutting texts to a size in bytes without splitting a UTF-8 character. Texts are 8-bit: a byte that
// is not part of a well-formed UTF-8 sequence counts as a character of its own, so 8-bit texts of
// other encodings are cut where they always were.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The bytes of the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[at] (no overlong form, no surrogate, nothing
// above U+10FFFF), or 0 when none starts there.
constexpr std::size_t Utf8WellFormedLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 1 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

// The bytes of the character at text[at]: a well-formed UTF-8 sequence, else the one byte.
constexpr std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  const std::size_t length = Utf8WellFormedLength(text, at);
  return length == 0 ? 1 : length;
}

// The longest start of `text` of at most `max_bytes` bytes that ends between two characters.
constexpr std::string_view Utf8Prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + Utf8CharacterLength(text, end);
    if (next > max_bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

static_assert(Utf8Prefix("Zo\xC3\xAB", 3) == "Zo");
static_assert(Utf8Prefix("Zo\xC3\xAB", 4) == "Zo\xC3\xAB");
static_assert(Utf8Prefix("Zo\xEB!", 3) == "Zo\xEB");
static_assert(Utf8WellFormedLength("\xED\xA0\x80", 0) == 0, "a surrogate is no character");

}  // namespace platform
