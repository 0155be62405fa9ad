// SPDX-License-Identifier: Apache-2.0
// The PostScript header scanner fed a document in random pieces, as the print pipeline feeds it:
// whatever the pieces, it reports the same events at the same places as for the whole document
// at once, every byte of the document passes through once and in order, and the header ends
// exactly once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dsc_scanner.h"

namespace {

enum class Event { kHeaderEnd, kNextPage };

class RecordedEvents final : public tarken::host::DscEvents {
 public:
  void Data(const char* bytes, std::size_t size) override { data.append(bytes, size); }
  void HeaderEnd() override { events.emplace_back(Event::kHeaderEnd, data.size()); }
  void NextPage() override { events.emplace_back(Event::kNextPage, data.size()); }

  std::string data;
  std::vector<std::pair<Event, std::size_t>> events;
};

// Scans the document in pieces of the given sizes (cycled), carrying what the scanner leaves to
// the front of the next piece as its contract asks.
RecordedEvents Scan(std::string_view document, const std::vector<std::size_t>& pieces) {
  RecordedEvents recorded;
  tarken::host::DscScanner scanner(recorded);
  std::string pending;
  std::size_t at = 0;
  std::size_t piece = 0;
  while (true) {
    const std::size_t take = std::min(pieces[piece++ % pieces.size()], document.size() - at);
    pending.append(document.substr(at, take));
    at += take;
    const bool end = at == document.size();
    const std::size_t consumed = scanner.Scan(pending.data(), pending.size(), end);
    if (consumed > pending.size()) std::abort();
    pending.erase(0, consumed);
    if (end) break;
    if (pending.size() >= tarken::host::DscScanner::kLongestLineStart) std::abort();
  }
  if (!pending.empty()) std::abort();  // at the end of the input every byte is consumed
  return recorded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The first bytes give the pieces' sizes, 1 to 64; the rest is the document.
  if (size < 1) return -1;
  const std::size_t piece_count = 1 + data[0] % 8;
  if (size < 1 + piece_count) return -1;
  std::vector<std::size_t> pieces;
  for (std::size_t i = 0; i < piece_count; ++i) pieces.push_back(1 + data[1 + i] % 64);
  const std::string_view document(reinterpret_cast<const char*>(data + 1 + piece_count), size - 1 - piece_count);

  const RecordedEvents whole = Scan(document, {document.size() + 1});
  const RecordedEvents chunked = Scan(document, pieces);
  if (chunked.data != whole.data || chunked.events != whole.events) std::abort();
  const auto header_ends = std::count_if(whole.events.begin(), whole.events.end(),
                                         [](const auto& event) { return event.first == Event::kHeaderEnd; });
  if (header_ends != 1) std::abort();
  // Every byte passes through; the only bytes added are the CR LF that ends a header that ends the
  // document without a line end, just before the header's end.
  if (whole.data != document) {
    const auto [event, at] = whole.events.front();
    if (whole.data != std::string(document) + "\r\n" || at != whole.data.size()) std::abort();
  }
  return 0;
}
