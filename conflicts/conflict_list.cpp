// SPDX-License-Identifier: Apache-2.0
#include "conflicts/conflict_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

#include "abi/option_array.h"
#include "conflicts/conflict_names.h"
#include "platform/coordinates.h"
#include "platform/device_context.h"

namespace conflicts {
namespace {

constexpr char kEllipsis[] = "...";
constexpr char kLineBreak[] = "\r\n";
constexpr char kTab[] = "\t";

// The list text and how far it has been written.
class ListText {
 public:
  explicit ListText(char* text) : text_(text) { text_[0] = '\0'; }

  std::size_t length() const { return length_; }
  char* end() const { return text_ + length_; }
  // Room from the end on, the terminating zero included.
  WORD room() const { return static_cast<WORD>(kListTextSize - length_); }

  // Adds the separator when it fits with its zero and `then` more characters; false when it does
  // not.
  bool Add(const char* separator, std::size_t then = 0) {
    const std::size_t size = std::strlen(separator);
    if (length_ + size + then + 1 > kListTextSize) return false;
    std::memcpy(end(), separator, size + 1);
    length_ += size;
    return true;
  }
  // Takes in what a lookup wrote at the end.
  void Grow() { length_ += std::strlen(end()); }

 private:
  char* text_;
  std::size_t length_ = 0;
};

int TextWidth(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

// Writes one line; false when the text is full before it ends.
bool AddLine(const OemSession& session, ListText& list, WORD keyword, DWORD entry, HDC dc) {
  KeywordName(session, keyword, list.end(), list.room());
  FitToColumn(dc, list.end(), list.room(), kFirstTabStop);
  list.Grow();
  if (!list.Add(kTab)) return false;
  OptionName(session, keyword, option_array::FirstOption(entry), list.end(), list.room());
  FitToColumn(dc, list.end(), list.room(), kSecondTabStop - kFirstTabStop);
  list.Grow();
  if (!list.Add(kTab)) return false;
  OptionName(session, keyword, option_array::SecondOption(entry), list.end(), list.room());
  list.Grow();
  return list.room() > 1;
}

}  // namespace

void FitToColumn(HDC dc, char* text, std::size_t room, int column) {
  assert(room > std::strlen(text));
  const int limit = 2 * column;
  if (TextWidth(dc, text) < limit) return;
  TEXTMETRIC metrics{};
  if (!GetTextMetrics(dc, &metrics) || metrics.tmAveCharWidth <= 0) return;
  const int average = metrics.tmAveCharWidth;
  const int kept = (limit - 4 * average) / average;
  if (kept < 0 || std::strlen(text) < static_cast<std::size_t>(kept)) return;
  // The full stops may make the text longer than it was; they are cut where the room ends.
  const std::size_t dots = std::min(std::strlen(kEllipsis), room - 1 - static_cast<std::size_t>(kept));
  std::memcpy(text + kept, kEllipsis, dots);
  text[static_cast<std::size_t>(kept) + dots] = '\0';
}

void BuildConflictList(const OemSession& session, const DWORD* entries, HDC dc, char* text) {
  ListText list(text);
  if (entries == nullptr) return;
  const WORD count_a = session.KeywordCountA;
  const WORD count_b = session.KeywordCountB;
  const DWORD count = option_array::EntryCount(count_a, count_b);
  for (DWORD i = 0; i < count; ++i) {
    const DWORD entry = entries[i];
    if (option_array::FirstOption(entry) == option_array::SecondOption(entry)) continue;
    const std::optional<WORD> keyword = option_array::EntryKeyword(i, count_a, count_b);
    assert(keyword.has_value() && "every entry of the array has its keyword");
    // A line break is only worth adding when something of the next line fits after it.
    if (list.length() > 0 && !list.Add(kLineBreak, 1)) break;
    if (!AddLine(session, list, *keyword, entry, dc)) break;
  }
}

}  // namespace conflicts
