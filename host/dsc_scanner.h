// A streaming scanner of a PostScript document's structuring comments. It is fed the document in
// pieces of any size and reports, in document order, the document's bytes, the end of its header
// (the host's injection point for the job ticket) and the start of every page after the first.
//
// - The header is the first lines of the document. It ends before "%%EndComments", or, lacking
//   that, before the first line that does not begin with "%" or that begins a later part of the
//   document ("%%BeginProlog", "%%BeginSetup", "%%Page:", ...). A document that ends inside its
//   header ends it at its end; when its last line has no line end, a CR LF is added there, so that
//   what is inserted at the header's end starts a line of its own.
// - A page starts at a line that begins with "%%Page:", unless it is inside an embedded document
//   (between "%%BeginDocument" and "%%EndDocument"). The first page also holds everything before
//   its "%%Page:" line, so a document with N pages makes N pages, and one without any makes one.
// - Lines end in LF, CR LF or CR.
//
// Apart from that one CR LF, every byte is reported once, unchanged and in order.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace tarken::host {

class TARKEN_API DscEvents {
 public:
  virtual ~DscEvents();
  // The next bytes of the document.
  virtual void Data(const char* bytes, std::size_t size) = 0;
  // The header ends here.
  virtual void HeaderEnd() = 0;
  // A page other than the first starts here.
  virtual void NextPage() = 0;
};

class TARKEN_API DscScanner {
 public:
  // Bytes at the start of a line that the scanner must see before it can tell what the line is.
  static constexpr std::size_t kLongestLineStart = 15;

  explicit DscScanner(DscEvents& events) : events_(events) {}

  // Scans the bytes that follow those consumed so far and returns how many it consumed. The bytes
  // it leaves (fewer than kLongestLineStart, at the start of a line) must come again at the front
  // of the next call, followed by more of the document. At the end of the input every byte is
  // consumed.
  std::size_t Scan(const char* bytes, std::size_t size, bool end_of_input);

 private:
  bool IsLineStart(const char* bytes, std::size_t at) const;
  std::size_t ScanHeader(const char* bytes, std::size_t size, bool end_of_input);
  std::size_t ScanBody(const char* bytes, std::size_t from, std::size_t size, bool end_of_input);
  void Emit(const char* bytes, std::size_t from, std::size_t to);

  DscEvents& events_;
  bool in_header_ = true;
  bool first_page_seen_ = false;
  unsigned embedded_documents_ = 0;
  // The last byte consumed; the document's start counts as the start of a line.
  char previous_byte_ = '\n';
};

}  // namespace tarken::host
