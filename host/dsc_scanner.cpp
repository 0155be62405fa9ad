#include "host/dsc_scanner.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tarken::host {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::string_view kAddedLineEnd = "\r\n";

constexpr std::string_view kEndComments = "%%EndComments";
// Comments that begin a part of the document after the header.
constexpr std::string_view kLaterParts[] = {"%%BeginDefaults", "%%BeginProlog", "%%BeginSetup",
                                            "%%Page:",         "%%Trailer",     "%%BeginDocument"};
constexpr std::string_view kPage = "%%Page:";
constexpr std::string_view kBeginDocument = "%%BeginDocument";
constexpr std::string_view kEndDocument = "%%EndDocument";

constexpr std::size_t LongestLineStart() {
  std::size_t longest = std::max(kEndComments.size(), kEndDocument.size());
  for (const std::string_view part : kLaterParts) longest = std::max(longest, part.size());
  return longest;
}
static_assert(LongestLineStart() == DscScanner::kLongestLineStart);

bool IsLineEnd(char c) { return c == kLineFeed || c == kCarriageReturn; }

bool Begins(std::string_view line, std::string_view keyword) { return line.starts_with(keyword); }

bool EndsHeader(std::string_view line) {
  if (line.empty() || line.front() != '%' || Begins(line, kEndComments)) return true;
  return std::any_of(std::begin(kLaterParts), std::end(kLaterParts),
                     [line](std::string_view part) { return Begins(line, part); });
}

}  // namespace

DscEvents::~DscEvents() = default;

bool DscScanner::IsLineStart(const char* bytes, std::size_t at) const {
  const char previous = at == 0 ? previous_byte_ : bytes[at - 1];
  return previous == kLineFeed || (previous == kCarriageReturn && bytes[at] != kLineFeed);
}

void DscScanner::Emit(const char* bytes, std::size_t from, std::size_t to) {
  if (to > from) events_.Data(bytes + from, to - from);
}

std::size_t DscScanner::Scan(const char* bytes, std::size_t size, bool end_of_input) {
  std::size_t consumed = 0;
  if (in_header_) consumed = ScanHeader(bytes, size, end_of_input);
  if (!in_header_ && (consumed < size)) consumed = ScanBody(bytes, consumed, size, end_of_input);
  if (consumed > 0) previous_byte_ = bytes[consumed - 1];
  if (in_header_ && end_of_input) {
    if (!IsLineEnd(previous_byte_)) events_.Data(kAddedLineEnd.data(), kAddedLineEnd.size());
    in_header_ = false;
    events_.HeaderEnd();
  }
  return consumed;
}

// Walks the header line by line, up to the line before which it ends. Returns where it stopped:
// the header's end, the start of a line it cannot tell yet, or the end of the bytes.
std::size_t DscScanner::ScanHeader(const char* bytes, std::size_t size, bool end_of_input) {
  std::size_t at = 0;
  while (at < size) {
    if (IsLineStart(bytes, at)) {
      const std::size_t left = size - at;
      if (left < kLongestLineStart && !end_of_input) break;
      if (EndsHeader(std::string_view(bytes + at, std::min(left, kLongestLineStart)))) {
        Emit(bytes, 0, at);
        in_header_ = false;
        events_.HeaderEnd();
        return at;
      }
    }
    const char* line_end = std::find_if(bytes + at, bytes + size, IsLineEnd);
    at = line_end == bytes + size ? size : static_cast<std::size_t>(line_end - bytes) + 1;
  }
  Emit(bytes, 0, at);
  return at;
}

// Finds the lines that begin with '%' and acts on those that start or end pages or embedded
// documents; every other byte is passed on in spans as large as the input's.
std::size_t DscScanner::ScanBody(const char* bytes, std::size_t from, std::size_t size,
                                 bool end_of_input) {
  std::size_t pending = from;
  std::size_t at = from;
  while (at < size) {
    const void* found = std::memchr(bytes + at, '%', size - at);
    if (found == nullptr) break;
    const std::size_t percent = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
    at = percent + 1;
    if (!IsLineStart(bytes, percent)) continue;
    const std::size_t left = size - percent;
    if (left < kLongestLineStart && !end_of_input) {
      Emit(bytes, pending, percent);
      return percent;
    }
    const std::string_view line(bytes + percent, std::min(left, kLongestLineStart));
    if (Begins(line, kBeginDocument)) {
      ++embedded_documents_;
    } else if (Begins(line, kEndDocument)) {
      if (embedded_documents_ > 0) --embedded_documents_;
    } else if (Begins(line, kPage) && embedded_documents_ == 0) {
      if (first_page_seen_) {
        Emit(bytes, pending, percent);
        pending = percent;
        events_.NextPage();
      }
      first_page_seen_ = true;
    }
  }
  Emit(bytes, pending, size);
  return size;
}

}  // namespace tarken::host
