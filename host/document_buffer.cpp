// SPDX-License-Identifier: Apache-2.0
#include "host/document_buffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/host_error.h"

namespace tarken::host {
namespace {

// Mapped windows start at a multiple of the system's page size.
off_t SystemPageSize() {
  static const off_t size = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t RoundedToPages(std::size_t size, std::size_t page) { return (size + page - 1) / page * page; }

}  // namespace

void DocumentBuffer::Free::operator()(char* memory) const { std::free(memory); }

// Mapping needs a regular file with bytes left after its current offset. Anything else, an empty
// file included, leaves mapping_ false, and ReadMore then goes through the buffer.
DocumentBuffer::DocumentBuffer(const PrintRequest& request) : request_(request) {
  struct stat status {};
  const off_t start = ::lseek(request.input, 0, SEEK_CUR);
  if (start < 0 || ::fstat(request.input, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= start) {
    return;
  }
  mapping_ = watch_.emplace().claimed();
  start_ = position_ = start;
  file_end_ = status.st_size;
}

// Mapping never moves the file offset, so it is set here to the end of the bytes taken; read() has
// already moved it in the other case.
DocumentBuffer::~DocumentBuffer() {
  if (!mapping_) return;
  Unmap();
  ::lseek(request_.input, position_, SEEK_SET);
}

bool DocumentBuffer::ReadMore(std::size_t kept) {
  assert(kept <= held_size_ && kept <= kPageSize);
  return mapping_ ? MapMore(kept) : ReadMoreIntoBuffer(kept);
}

bool DocumentBuffer::MapMore(std::size_t kept) {
  if (request_.cancelled != nullptr && *request_.cancelled != 0) throw HostError("the print job was cancelled");
  // Checked before the old window goes, so a shortened file fails the job before more bytes are
  // handed out.
  CheckUnchanged();
  if (position_ >= file_end_) file_end_ = FileSize();
  if (position_ >= file_end_) {
    // At the end of the input the window stays mapped and only the span shrinks to the kept bytes.
    held_ += held_size_ - kept;
    held_size_ = kept;
    return false;
  }
  // The new window starts on the page of the first byte kept, so the kept bytes stay where the
  // mapping puts them and nothing is copied.
  const off_t from = position_ - static_cast<off_t>(kept);
  // With 4096-byte pages, position_ 10000, kept 20 and a chunk of 65536 in a long file, from is
  // 9980, base 8192 and end 75536. The window is 67344 bytes, held_ starts 1788 bytes into it and
  // covers 65556 bytes.
  const off_t base = from / SystemPageSize() * SystemPageSize();
  const off_t end = std::min(file_end_, position_ + static_cast<off_t>(request_.chunk_size));
  const auto size = static_cast<std::size_t>(end - base);
  Unmap();
  void* window = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, request_.input, base);
  if (window == MAP_FAILED) {
    // Saved at once, because the lseek below may overwrite errno.
    const int error = errno;
    // Falling back is possible only before any byte was taken: kept is then 0, so the buffer path
    // copies nothing from the window just unmapped.
    if (position_ == start_ && ::lseek(request_.input, start_, SEEK_SET) == start_) {
      // A file that cannot be mapped at all is read instead.
      mapping_ = false;
      return ReadMoreIntoBuffer(kept);
    }
    throw HostError("cannot read " + request_.input_name + ": " + std::strerror(error));
  }
  window_ = static_cast<char*>(window);
  window_size_ = size;
  watch_->Watch(window_, window_size_);
  storage_ = window_;
  // The mapping occupies its last page whole, so 67344 bytes count as 69632.
  storage_size_ = RoundedToPages(size, static_cast<std::size_t>(SystemPageSize()));
  held_ = window_ + (from - base);
  held_size_ = static_cast<std::size_t>(end - from);
  position_ = end;
  return true;
}

void DocumentBuffer::Unmap() {
  if (window_ == nullptr) return;
  // The watch lets go before munmap, since the system may reuse these addresses for something
  // else.
  watch_->Watch(nullptr, 0);
  ::munmap(window_, window_size_);
  window_ = nullptr;
}

bool DocumentBuffer::ReadMoreIntoBuffer(std::size_t kept) {
  if (buffer_ == nullptr) {
    // One page for the kept bytes, then the read area. Rounding the chunk up keeps the total a
    // multiple of the alignment, as aligned_alloc expects.
    storage_size_ = kPageSize + RoundedToPages(request_.chunk_size, kPageSize);
    buffer_.reset(static_cast<char*>(std::aligned_alloc(kPageSize, storage_size_)));
    if (buffer_ == nullptr) throw HostError("cannot print: no memory for the document's buffer");
    storage_ = buffer_.get();
  }
  char* read_area = buffer_.get() + kPageSize;
  char* kept_to = read_area - kept;
  // The kept bytes end where the read area begins: 20 of them go to offset 4076. After a short
  // read source and destination can overlap, hence memmove. This must precede Read, which
  // overwrites the read area.
  if (kept > 0) std::memmove(kept_to, held_ + held_size_ - kept, kept);
  const std::size_t count = Read();
  held_ = kept_to;
  held_size_ = kept + count;
  return count > 0;
}

std::size_t DocumentBuffer::Read() {
  // A read interrupted by a signal is retried, but only after another look at the cancel flag.
  while (true) {
    if (request_.cancelled != nullptr && *request_.cancelled != 0) throw HostError("the print job was cancelled");
    const ssize_t count = ::read(request_.input, buffer_.get() + kPageSize, request_.chunk_size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throw HostError("cannot read " + request_.input_name + ": " + std::strerror(errno));
  }
}

off_t DocumentBuffer::FileSize() const {
  struct stat status {};
  if (::fstat(request_.input, &status) != 0) {
    throw HostError("cannot read " + request_.input_name + ": " + std::strerror(errno));
  }
  return status.st_size;
}

void DocumentBuffer::CheckUnchanged() const {
  // A file that shrank but still reaches position_ passes here.
  if (mapping_ && (watch_->PagesLost() || FileSize() < position_)) {
    throw HostError(request_.input_name + " became shorter while it was printed");
  }
}

}  // namespace tarken::host
