// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/control_keywords.h"

#include <cstddef>
#include <utility>

#include "keyword_controls/keyword_host.h"

namespace keyword_controls {
namespace {

// Finds the keyword id for a control number. The fixed pairs are searched first; two more controls
// compute their keyword from a range's first id and a place read from the session's host text. A
// control that matches nothing falls through to 0.
constexpr std::pair<int, WORD> kFixedKeywords[] = {
    {1502, kPaperKeyword}, {1509, 3403}, {711, 3404}, {1543, 3405}, {1541, 3406},
};

constexpr int kRangeAControl = 1582;
constexpr int kRangeBControl = 1588;
constexpr std::size_t kRangeAPlaceOffset = 40;
constexpr std::size_t kRangeBPlaceOffset = 38;

// The little-endian 16-bit word at that offset of the first host text.
WORD HostTextWord(const OemSession& session, std::size_t offset) {
  // Checking the larger of the two offsets covers the smaller one too.
  static_assert(kRangeAPlaceOffset + 2 <= kFirstHostTextSize);
  const auto* bytes = reinterpret_cast<const unsigned char*>(session.FirstHostText);
  // Unsigned bytes keep a value above 0x7F from spreading its sign into the high byte: bytes 0x05,
  // 0x01 give 0x0105, or 261.
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

WORD ControlKeyword(const OemSession& session, int control) {
  for (const auto& [known, keyword] : kFixedKeywords) {
    if (known == control) return keyword;
  }
  if (control == kRangeAControl) {
    return static_cast<WORD>(kFirstKeywordOfRangeA + HostTextWord(session, kRangeAPlaceOffset));
  }
  if (control == kRangeBControl) {
    const WORD place = HostTextWord(session, kRangeBPlaceOffset);
    // With a count of 6, places 0 to 5 give keywords 3800 to 3805, and place 6 gives 3407.
    if (GetHostDword(session, kKeywordCountBKey) == place) return kLastFixedKeyword;
    return static_cast<WORD>(kFirstKeywordOfRangeB + place);
  }
  return 0;
}

}  // namespace keyword_controls
