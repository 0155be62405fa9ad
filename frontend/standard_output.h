// SPDX-License-Identifier: Apache-2.0
// Standard output for every front end: std::cout writes through this buffer straight to descriptor
// 1, and the buffer keeps the cause of the first write that failed, so that the program can end a
// run whose output was lost with exit 1 and that cause (a full disk, a closed pipe), whenever the
// failure happened (frontend/failure_report.h).
#pragma once

#include <array>
#include <streambuf>

namespace frontend {

class StandardOutput final : public std::streambuf {
 public:
  // Puts itself under std::cout for its lifetime.
  StandardOutput();
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Writes out what is buffered; the errno of the first failed write, or 0 when everything so far
  // reached descriptor 1.
  int Finish();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;

 private:
  bool WriteOut(const char* data, std::size_t size);
  bool Drain();

  std::array<char, 64 * 1024> buffer_{};
  std::streambuf* replaced_;
  int error_ = 0;
};

}  // namespace frontend
