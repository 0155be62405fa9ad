// SPDX-License-Identifier: Apache-2.0
#include "host/dsc_scanner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "host/dsc_data_section.h"

namespace tarken::host {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr std::string_view kAddedLineEnd = "\r\n";

constexpr std::string_view kEndComments = "%%EndComments";
constexpr std::string_view kTicketLine = "%%TARKEN:";
// Comments that begin a part of the document after the header.
constexpr std::string_view kLaterParts[] = {"%%BeginDefaults", "%%BeginProlog",   "%%BeginSetup", "%%Page:",
                                            "%%Trailer",       "%%BeginDocument", kBeginData,     kBeginBinary};
constexpr std::string_view kPage = "%%Page:";
constexpr std::string_view kBeginDocument = "%%BeginDocument";
constexpr std::string_view kEndDocument = "%%EndDocument";

constexpr std::size_t LongestLineStart() {
  std::size_t longest = std::max(kEndComments.size(), kEndDocument.size());
  for (const std::string_view part : kLaterParts) longest = std::max(longest, part.size());
  return longest;
}
static_assert(LongestLineStart() == DscScanner::kLongestLineStart);

bool EndsHeader(std::string_view line) {
  if (line.empty() || line.front() != '%' || line.starts_with(kEndComments)) return true;
  return std::any_of(std::begin(kLaterParts), std::end(kLaterParts),
                     [line](std::string_view part) { return line.starts_with(part); });
}

bool DeclaresSection(std::string_view line) { return line.starts_with(kBeginData) || line.starts_with(kBeginBinary); }

}  // namespace

// The bytes of one Scan call, with the line ends found in them so far. The next LF is looked for
// with memchr, and a CR only before it; what each search found, or that a span holds no CR, is kept
// for the calls after it (whose positions only grow), so that the searches of one call never cover
// a byte twice, whatever mix of line ends the input has.
class DscScanner::Input {
 public:
  Input(DscScanner& scanner, const char* bytes, std::size_t size, bool end_of_input)
      : scanner_(scanner), bytes_(bytes), size_(size), end_of_input_(end_of_input) {}

  const char* bytes() const { return bytes_; }
  std::size_t size() const { return size_; }
  char operator[](std::size_t at) const { return bytes_[at]; }

  bool IsLineStart(std::size_t at) const {
    const char previous = at == 0 ? scanner_.previous_byte_ : bytes_[at - 1];
    return previous == kLineFeed || (previous == kCarriageReturn && bytes_[at] != kLineFeed);
  }

  // The first LF or CR at or after `from`; size() when there is none.
  std::size_t NextLineEnd(std::size_t from) {
    if (!searched_ || line_feed_ < from) line_feed_ = Find(kLineFeed, from, size_);
    // Either the CR found is still ahead, or the span searched without finding one may grow.
    const bool none_up_to_searched = searched_ && carriage_return_ == searched_to_;
    if (!searched_ || carriage_return_ < from || (none_up_to_searched && searched_to_ < line_feed_)) {
      const std::size_t start = none_up_to_searched ? std::max(from, searched_to_) : from;
      carriage_return_ = Find(kCarriageReturn, start, line_feed_);
      searched_to_ = line_feed_;
    }
    searched_ = true;
    return std::min(carriage_return_, line_feed_);
  }

  // Where the line that holds `at` ends, past its line end; size() when it does not end here.
  std::size_t AfterLine(std::size_t at) {
    const std::size_t end = NextLineEnd(at);
    return end == size_ ? size_ : end + 1;
  }

  // The next '%' at or after `from`; size() when there is none.
  std::size_t NextPercent(std::size_t from) const { return Find('%', from, size_); }

  // The start of a line at `at`, as much of it as tells what it is.
  std::string_view LineStart(std::size_t at) const {
    return std::string_view(bytes_ + at, std::min(size_ - at, kLongestLineStart));
  }

  // Whether a line that starts at `at` can be told apart yet, or must wait for more input.
  bool NeedsMoreInput(std::size_t at) const { return size_ - at < kLongestLineStart && !end_of_input_; }

  // Passes on the bytes up to `to` that have not been passed on yet.
  void SendUpTo(std::size_t to) {
    if (to > sent_) scanner_.events_.Data(bytes_ + sent_, to - sent_);
    sent_ = std::max(sent_, to);
  }

 private:
  // The first `wanted` in [from, to); `to` when there is none.
  std::size_t Find(char wanted, std::size_t from, std::size_t to) const {
    if (from >= to) return to;
    const void* found = std::memchr(bytes_ + from, wanted, to - from);
    return found == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(found) - bytes_);
  }

  DscScanner& scanner_;
  const char* bytes_;
  std::size_t size_;
  bool end_of_input_;
  std::size_t sent_ = 0;
  bool searched_ = false;
  // The first LF at or after the last search's start.
  std::size_t line_feed_ = 0;
  // The first CR found from the last search's start up to searched_to_; searched_to_ when none.
  std::size_t carriage_return_ = 0;
  std::size_t searched_to_ = 0;
};

DscEvents::~DscEvents() = default;

std::size_t DscScanner::Scan(const char* bytes, std::size_t size, bool end_of_input) {
  Input input(*this, bytes, size, end_of_input);
  std::size_t at = 0;
  bool waiting = false;
  while (at < size && !waiting) {
    switch (state_) {
      case State::kHeader:
        waiting = ScanHeader(input, at);
        break;
      case State::kBody:
        waiting = ScanBody(input, at);
        break;
      case State::kSectionLine:
        ReadSectionLine(input, at);
        break;
      case State::kSection:
        SkipSection(input, at);
        break;
    }
  }
  input.SendUpTo(at);
  if (at > 0) previous_byte_ = bytes[at - 1];
  if (state_ == State::kHeader && end_of_input) {
    if (previous_byte_ != kLineFeed && previous_byte_ != kCarriageReturn) {
      events_.Data(kAddedLineEnd.data(), kAddedLineEnd.size());
    }
    EndHeader();
  }
  return at;
}

void DscScanner::EndHeader() {
  state_ = State::kBody;
  events_.HeaderEnd();
}

// Walks the header line by line, up to the line before which it ends. True when it stopped at the
// start of a line that it cannot tell yet.
bool DscScanner::ScanHeader(Input& input, std::size_t& at) {
  while (at < input.size()) {
    if (input.IsLineStart(at)) {
      if (input.NeedsMoreInput(at)) return true;
      if (EndsHeader(input.LineStart(at))) {
        input.SendUpTo(at);
        EndHeader();
        return false;
      }
      if (input.LineStart(at).starts_with(kTicketLine)) {
        input.SendUpTo(at);
        events_.HeaderTicketLine();
      }
    }
    at = input.AfterLine(at);
  }
  return false;
}

// Finds the lines that begin with '%' and acts on those that start or end pages, embedded
// documents or data sections. After a '%' the rest of its line is skipped, so a run of '%' costs
// one search for its line's end. True when it stopped at the start of a line it cannot tell yet.
bool DscScanner::ScanBody(Input& input, std::size_t& at) {
  while (at < input.size()) {
    const std::size_t percent = input.NextPercent(at);
    if (percent == input.size()) {
      at = percent;
      return false;
    }
    if (!input.IsLineStart(percent)) {
      at = input.AfterLine(percent);
      continue;
    }
    if (input.NeedsMoreInput(percent)) {
      at = percent;
      return true;
    }
    const std::string_view line = input.LineStart(percent);
    if (DeclaresSection(line)) {
      state_ = State::kSectionLine;
      section_line_.clear();
      at = percent;
      return false;
    }
    if (line.starts_with(kBeginDocument)) {
      ++embedded_documents_;
    } else if (line.starts_with(kEndDocument)) {
      if (embedded_documents_ > 0) --embedded_documents_;
    } else if (line.starts_with(kPage) && embedded_documents_ == 0) {
      if (first_page_seen_) {
        input.SendUpTo(percent);
        events_.NextPage();
      }
      first_page_seen_ = true;
    }
    at = input.AfterLine(percent);
  }
  return false;
}

// Reads the line that declares a data section, up to its line end, and starts the section.
void DscScanner::ReadSectionLine(Input& input, std::size_t& at) {
  const std::size_t end = input.NextLineEnd(at);
  const std::size_t room = kLongestSectionLine - section_line_.size();
  section_line_.append(input.bytes() + at, std::min(end - at, room));
  if (end == input.size()) {
    at = end;
    return;
  }
  at = end + 1;
  const std::optional<DataSection> section = ParseDataSection(section_line_);
  if (!section || section->count == 0) {
    state_ = State::kBody;
    return;
  }
  state_ = State::kSection;
  section_left_ = section->count;
  section_in_lines_ = section->in_lines;
  line_feed_may_follow_ = input[end] == kCarriageReturn;
}

// Passes over the section's data: its count of bytes, or of lines.
void DscScanner::SkipSection(Input& input, std::size_t& at) {
  if (std::exchange(line_feed_may_follow_, false) && input[at] == kLineFeed) {
    if (++at == input.size()) return;
  }
  if (!section_in_lines_) {
    const uint64_t taken = std::min<uint64_t>(section_left_, input.size() - at);
    at += static_cast<std::size_t>(taken);
    section_left_ -= taken;
  }
  while (section_in_lines_ && section_left_ > 0 && at < input.size()) {
    const std::size_t end = input.NextLineEnd(at);
    if (end == input.size()) {
      at = end;
      return;
    }
    --section_left_;
    at = end + 1;
    if (input[end] != kCarriageReturn) continue;
    if (at < input.size()) {
      if (input[at] == kLineFeed) ++at;
    } else {
      line_feed_may_follow_ = section_left_ > 0;
    }
  }
  if (section_left_ == 0) state_ = State::kBody;
}

}  // namespace tarken::host
