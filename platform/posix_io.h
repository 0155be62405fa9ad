// SPDX-License-Identifier: Apache-2.0
// The few operating-system file calls that every part of the project makes the same way: an owner
// that closes a descriptor once, writes that take everything they are given, syncs and closes that
// report the cause, and small path and file-identity helpers.
//
// Every operation that can fail returns 0 or the error number (errno value); none reads errno
// afterwards, so a caller can report the cause after any call of its own in between.
#pragma once

#include <sys/stat.h>
#include <sys/uio.h>

#include <cstddef>
#include <string>

#include "platform/types.h"

namespace platform {

// The most one write call takes. Larger writes gain nothing, and make a file system take its cache
// in large blocks, which costs far more to find (measured: 1 GiB written in 4 MiB calls took up to
// ten times as long as in 1 MiB calls, which ran as fast as cat).
inline constexpr std::size_t kLargestWrite = 1 << 20;

// Owns an open descriptor (or none, -1) and closes it when it goes, once: a moved-from owner owns
// none. The close's own result is not looked at; a caller that must know it takes the descriptor
// with release() and closes it with CloseDescriptor.
class TARKEN_API FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // The descriptor, -1 when it owns none.
  int get() const { return fd_; }
  // Gives the descriptor up without closing it; the owner then owns none.
  int release();
  // Closes the descriptor it owns, if any, and owns `fd` instead.
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Writes all `size` bytes, however few each call takes and whatever signals interrupt it.
// A call that takes nothing is EIO, since it would repeat forever.
TARKEN_API int WriteAll(int fd, const void* data, std::size_t size);

// Writes all the pieces in order, as WriteAll does, in writev calls of at most kLargestWrite bytes.
// The records of the pieces are used up on the way; the bytes they point to are left as they are.
TARKEN_API int WriteGathered(int fd, iovec* pieces, std::size_t count);

// Syncs the file's data and its status to its device.
TARKEN_API int SyncFile(int fd);

// Syncs a folder (an open descriptor of it), so that the names made or changed in it last. Some
// file systems cannot sync a folder and say so with EINVAL; their renames are as durable as they
// can be made, so that is no failure.
TARKEN_API int SyncFolder(int fd);

// Closes the descriptor. On Linux the descriptor is gone even when close reports an error, so it
// is never retried, and EINTR, after which it is closed all the same, is no error.
TARKEN_API int CloseDescriptor(int fd);

// Renames `from` to `to` in the folder without replacing a file already under `to` (EEXIST).
// File systems without an exclusive rename (network ones) still have an exclusive link.
TARKEN_API int MoveWithoutReplacing(int folder_fd, const std::string& from, const std::string& to);

// "folder/name", with one slash between them.
TARKEN_API std::string JoinPath(const std::string& folder, const std::string& name);

// Whether the two statuses are of one file (the same device and inode).
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace platform
