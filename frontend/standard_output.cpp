// SPDX-License-Identifier: Apache-2.0
#include "frontend/standard_output.h"

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "platform/posix_io.h"

namespace frontend {

// Gathers what std::cout writes in a buffer and sends it to descriptor 1 when the buffer fills, on
// a flush or in Finish. The first failure stays in error_ and stops all later writes. The
// destructor drains too, but its error reaches nobody, so Finish has to be called before.
StandardOutput::StandardOutput() : replaced_(std::cout.rdbuf(this)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::~StandardOutput() {
  Drain();
  std::cout.rdbuf(replaced_);
}

int StandardOutput::Finish() {
  Drain();
  return error_;
}

bool StandardOutput::WriteOut(const char* data, std::size_t size) {
  if (error_ != 0) return false;
  error_ = platform::WriteAll(STDOUT_FILENO, data, size);
  return error_ == 0;
}

bool StandardOutput::Drain() {
  const bool written = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Empties the buffer even after a failure, so lost bytes are not sent again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int StandardOutput::sync() { return Drain() ? 0 : -1; }

std::streamsize StandardOutput::xsputn(const char* data, std::streamsize size) {
  const auto count = static_cast<std::size_t>(size);
  if (count <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), data, count);
    pbump(static_cast<int>(count));
    return size;
  }
  // Data too big for the free space goes out directly, after the older buffered bytes to keep the
  // order.
  if (!Drain() || !WriteOut(data, count)) return 0;
  return size;
}

}  // namespace frontend
