// SPDX-License-Identifier: Apache-2.0
#include "options/record_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "options/option_model.h"

namespace options {

// Gathers the source into a buffer with one spare byte, then judges it by the count alone; the
// bytes' values are not checked.
JobOptions ReadRecord(int fd, const std::string& source) {
  uint8_t bytes[kJobOptionsSize + 1];
  std::size_t size = 0;
  while (size < sizeof bytes) {
    // A pipe may deliver the record in pieces, say 100 bytes and then 180, so each read appends to
    // the last.
    const ssize_t got = ::read(fd, bytes + size, sizeof bytes - size);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot read " + source);
    }
    size += static_cast<std::size_t>(got);
  }
  if (size != kJobOptionsSize) {
    // A filled spare byte proves excess but not the true length, so no count is given.
    const std::string holds = size > kJobOptionsSize ? "more than 280 bytes" : std::to_string(size) + " bytes";
    throw OptionError("an option record is exactly 280 bytes; " + source + " holds " + holds);
  }
  JobOptions record;
  std::copy(bytes, bytes + kJobOptionsSize, record.bytes.begin());
  return record;
}

}  // namespace options
