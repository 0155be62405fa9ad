// SPDX-License-Identifier: Apache-2.0
#include "platform/string_resources.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/module.h"

namespace {

// Finds the text of entry `id` in a string table file; false when there is none.
bool FindString(std::string_view table, UINT id, std::string_view& text) {
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    // A last line without a newline is still read: `end` is then npos, so substr takes the whole
    // rest and the table becomes empty, which ends the loop.
    std::string_view line = table.substr(0, end);
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    unsigned entry = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + tab, entry);
    // The number must fill everything before the tab, so "12x" or an empty field is skipped rather
    // than matched; of duplicate ids the first wins.
    if (error == std::errc() && rest == line.data() + tab && entry == id) {
      text = line.substr(tab + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

int LoadString(HINSTANCE module, UINT id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Terminated before the lookup, so that a failed one leaves an empty string.
  buffer[0] = '\0';
  const platform::EmbeddedFile* table = platform::FindModuleResource(module, "strings.txt");
  std::string_view text;
  if (table == nullptr || !FindString({reinterpret_cast<const char*>(table->bytes), table->size}, id, text)) {
    return 0;
  }
  // The check above keeps size - 1 from going negative; with size 4, "Hello" becomes "Hel" and 3
  // is returned.
  const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}
