// SPDX-License-Identifier: Apache-2.0
#include "platform/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

namespace platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

int FileDescriptor::release() { return std::exchange(fd_, -1); }

void FileDescriptor::reset(int fd) {
  if (const int owned = std::exchange(fd_, fd); owned >= 0) CloseDescriptor(owned);
}

int WriteAll(int fd, const void* data, std::size_t size) {
  iovec piece{const_cast<void*>(data), size};
  return WriteGathered(fd, &piece, size > 0 ? 1 : 0);
}

int WriteGathered(int fd, iovec* pieces, std::size_t count) {
  while (count > 0) {
    // Empty pieces have nothing to write; a call made of them alone would take nothing.
    if (pieces->iov_len == 0) {
      ++pieces;
      --count;
      continue;
    }
    // The pieces of this call: as many as fit, the last of them cut at the limit for the call.
    const std::size_t most_pieces = std::min<std::size_t>(count, IOV_MAX);
    std::size_t taken = 0;
    std::size_t bytes = 0;
    while (taken < most_pieces && bytes < kLargestWrite) bytes += pieces[taken++].iov_len;
    const std::size_t left_out = bytes > kLargestWrite ? bytes - kLargestWrite : 0;
    pieces[taken - 1].iov_len -= left_out;
    const ssize_t written = ::writev(fd, pieces, static_cast<int>(taken));
    pieces[taken - 1].iov_len += left_out;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing would repeat forever; a device that does it has failed.
    if (written == 0) return EIO;
    auto left = static_cast<std::size_t>(written);
    while (count > 0 && left >= pieces->iov_len) {
      left -= pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
      pieces->iov_len -= left;
    }
  }
  return 0;
}

int SyncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int SyncFolder(int fd) {
  const int error = SyncFile(fd);
  return error == EINVAL ? 0 : error;
}

int CloseDescriptor(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

int MoveWithoutReplacing(int folder_fd, const std::string& from, const std::string& to) {
  if (::renameat2(folder_fd, from.c_str(), folder_fd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  if (::linkat(folder_fd, from.c_str(), folder_fd, to.c_str(), 0) != 0) return errno;
  ::unlinkat(folder_fd, from.c_str(), 0);
  return 0;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace platform
