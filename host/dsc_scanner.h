// SPDX-License-Identifier: Apache-2.0
// A streaming scanner of a PostScript document's structuring comments. It is fed the document in
// pieces of any size and reports, in document order, the document's bytes, the end of its header
// (the host's injection point for the job ticket) and the start of every page after the first.
//
// - The header is the first lines of the document. It ends before "%%EndComments", or, lacking
//   that, before the first line that does not begin with "%" or that begins a later part of the
//   document ("%%BeginProlog", "%%BeginSetup", "%%Page:", "%%BeginData:", ...). A document that
//   ends inside its header ends it at its end; when its last line has no line end, a CR LF is
//   added there, so that what is inserted at the header's end starts a line of its own.
// - A page starts at a line that begins with "%%Page:", unless it is inside an embedded document
//   (between "%%BeginDocument" and "%%EndDocument"). The first page also holds everything before
//   its "%%Page:" line, so a document with N pages makes N pages, and one without any makes one.
// - Data sections are not structure: after a "%%BeginData: N [type] [Bytes|Lines]" or
//   "%%BeginBinary: N" line, the next N bytes (or lines) are data, whatever lines they hold (see
//   host/dsc_data_section.h). A count larger than what follows makes the rest of the input data.
// - A header line that begins with "%%TARKEN:" is a line of a job ticket already in the document.
// - Lines end in LF, CR LF or CR.
//
// Apart from that one CR LF, every byte is reported once, unchanged and in order. The cost is
// linear in the input, whatever it holds: the scan looks for '%' and for line ends with memchr
// and visits each byte a bounded number of times, so a long line or a long run of '%' costs about
// as much as any other bytes.
//
// States, in the body: kBody -> kSectionLine (a line that declares a data section, read to its
// end) -> kSection (the section's data) -> kBody; kSectionLine -> kBody when the line declares
// nothing. The header (kHeader) comes first and is never entered again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace tarken::host {

class TARKEN_API DscEvents {
 public:
  virtual ~DscEvents();
  // The next bytes of the document.
  virtual void Data(const char* bytes, std::size_t size) = 0;
  // A line of the header that holds a job ticket line starts here.
  virtual void HeaderTicketLine() {}
  // The header ends here.
  virtual void HeaderEnd() = 0;
  // A page other than the first starts here.
  virtual void NextPage() = 0;
};

class TARKEN_API DscScanner {
 public:
  // Bytes at the start of a line that the scanner must see before it can tell what the line is.
  static constexpr std::size_t kLongestLineStart = 15;
  // Bytes of a data section's line that are read for its count, as many as a structuring comment
  // may have; a longer line's tail is passed on unread.
  static constexpr std::size_t kLongestSectionLine = 255;

  explicit DscScanner(DscEvents& events) : events_(events) {}

  // Scans the bytes that follow those consumed so far and returns how many it consumed. The bytes
  // it leaves (fewer than kLongestLineStart, at the start of a line) must come again at the front
  // of the next call, followed by more of the document. At the end of the input every byte is
  // consumed.
  std::size_t Scan(const char* bytes, std::size_t size, bool end_of_input);

 private:
  enum class State { kHeader, kBody, kSectionLine, kSection };
  class Input;

  bool ScanHeader(Input& input, std::size_t& at);
  bool ScanBody(Input& input, std::size_t& at);
  void ReadSectionLine(Input& input, std::size_t& at);
  void SkipSection(Input& input, std::size_t& at);
  void EndHeader();

  DscEvents& events_;
  State state_ = State::kHeader;
  bool first_page_seen_ = false;
  unsigned embedded_documents_ = 0;
  // The last byte consumed; the document's start counts as the start of a line.
  char previous_byte_ = '\n';
  // kSectionLine: the line's first bytes, at most kLongestSectionLine.
  std::string section_line_;
  // kSection: the bytes or lines still to come.
  uint64_t section_left_ = 0;
  bool section_in_lines_ = false;
  // A line ended in a CR as the last byte seen: an LF that comes next still belongs to it.
  bool line_feed_may_follow_ = false;
};

}  // namespace tarken::host
