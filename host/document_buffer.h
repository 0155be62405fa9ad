// SPDX-License-Identifier: Apache-2.0
// The document's bytes as the print pipeline's scanner sees them: one span of memory, which each
// step moves on by at most a chunk of new bytes, after the few bytes the scanner left of the last.
//
// A regular file is mapped into memory a window at a time, its pages read in as the window is
// mapped, so its bytes go from the file's cache to the output without being copied into a buffer
// first. The file's size is looked at again whenever the window moves, so a file that grows while
// it prints is printed to its new end, as reading it would. A file cut short while it prints
// fails the job with a message (CheckUnchanged; mapped_window_watch.h keeps the lost pages from
// killing the process) rather than ending early as if complete.
//
// Any other input (a pipe, a terminal, a socket, a file that cannot be mapped) is read into a
// page-aligned buffer a chunk long, the bytes kept from the last read going just before the read
// area, so that reads stay large and aligned whatever the scanner leaves.
//
// Either way the input's file offset ends just after the bytes taken, as if they had been read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>

#include "host/mapped_window_watch.h"
#include "host/print_job.h"

namespace tarken::host {

class DocumentBuffer {
 public:
  explicit DocumentBuffer(const PrintRequest& request);
  ~DocumentBuffer();
  DocumentBuffer(const DocumentBuffer&) = delete;
  DocumentBuffer& operator=(const DocumentBuffer&) = delete;

  const char* data() const { return held_; }
  std::size_t size() const { return held_size_; }
  // The whole pages that hold data(), to be lent to the spooler.
  const char* storage() const { return storage_; }
  std::size_t storage_size() const { return storage_size_; }

  // Keeps the last `kept` bytes of what is held (at most a page) and takes more after them. False
  // at the end of the input. Throws HostError when the input cannot be read, the job is cancelled
  // or the file has been cut short.
  bool ReadMore(std::size_t kept);
  // Throws HostError when the file has lost bytes that were taken from it.
  void CheckUnchanged() const;

 private:
  static constexpr std::size_t kPageSize = 4096;

  bool MapMore(std::size_t kept);
  bool ReadMoreIntoBuffer(std::size_t kept);
  std::size_t Read();
  void Unmap();
  off_t FileSize() const;

  struct Free {
    void operator()(char* memory) const;
  };

  const PrintRequest& request_;
  const char* held_ = nullptr;
  std::size_t held_size_ = 0;
  const char* storage_ = nullptr;
  std::size_t storage_size_ = 0;

  // Reading: the buffer, whose read area starts a page in.
  std::unique_ptr<char, Free> buffer_;

  // Mapping: the watch over it, the window mapped, and where in the file the bytes held end and
  // the file ends.
  std::optional<MappedWindowWatch> watch_;
  bool mapping_ = false;
  char* window_ = nullptr;
  std::size_t window_size_ = 0;
  off_t start_ = 0;
  off_t position_ = 0;
  off_t file_end_ = 0;
};

}  // namespace tarken::host
