// SPDX-License-Identifier: Apache-2.0
// The option array that the host fills for the conflict check: one 32-bit entry per keyword, each
// holding two option indices of its keyword, the first word (bytes 0 and 1) and the second word
// (bytes 2 and 3). The host's conflict check writes the option chosen now into the first word and
// the option that OK would choose into the second.
//
// The host and the plug-in agree on this order of the entries, A and B being the keyword counts of
// host keys 4000 and 4001:
//
//   entries 0 to 7                  keywords 3400 to 3407
//   entries 8 to 8 + B - 1          keywords 3800 + k, for k below B
//   entries 8 + B to 8 + B + A - 1  keywords 3600 + k, for k below A
#pragma once

#include <optional>

#include "platform/types.h"

namespace option_array {

inline constexpr WORD kFixedEntries = 8;
inline constexpr WORD kFirstFixedKeyword = 3400;
inline constexpr WORD kFirstKeywordOfCountA = 3600;
inline constexpr WORD kFirstKeywordOfCountB = 3800;

constexpr DWORD EntryCount(WORD count_a, WORD count_b) { return DWORD{count_a} + count_b + kFixedEntries; }

// The keyword of an entry; nothing for an entry past the end.
constexpr std::optional<WORD> EntryKeyword(DWORD entry, WORD count_a, WORD count_b) {
  if (entry < kFixedEntries) return static_cast<WORD>(kFirstFixedKeyword + entry);
  const DWORD in_b = entry - kFixedEntries;
  if (in_b < count_b) return static_cast<WORD>(kFirstKeywordOfCountB + in_b);
  const DWORD in_a = in_b - count_b;
  if (in_a < count_a) return static_cast<WORD>(kFirstKeywordOfCountA + in_a);
  return std::nullopt;
}

constexpr WORD FirstOption(DWORD entry) { return static_cast<WORD>(entry & 0xFFFF); }
constexpr WORD SecondOption(DWORD entry) { return static_cast<WORD>(entry >> 16); }
constexpr DWORD MakeEntry(WORD first, WORD second) { return DWORD{first} | (DWORD{second} << 16); }

}  // namespace option_array
