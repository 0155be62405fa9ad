// SPDX-License-Identifier: Apache-2.0
#include "platform/spool_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "platform/partial_job_files.h"

namespace {

// Pieces pending at most; they are few in practice, since adjacent ones merge.
constexpr std::size_t kMostPieces = 64;
// Attempts at a free numbered final name in the spool directory.
constexpr int kNameAttempts = 100;
constexpr mode_t kJobFileMode = 0600;
// The most one write call takes. Larger writes gain nothing, and make a file system take its
// cache in large blocks, which costs far more to find (measured: 1 GiB written in 4 MiB calls
// took up to ten times as long as in 1 MiB calls, which ran as fast as cat).
constexpr std::size_t kLargestWrite = 1 << 20;
// What a pipe written in place is grown to hold: one write.
constexpr int kPipeCapacity = kLargestWrite;

int write_fault = 0;
int sync_fault = 0;
unsigned buffer_faults = 0;

// Writes all the pieces, however much each writev takes, at most kLargestWrite bytes a call.
// The pieces are used up on the way.
int WriteGathered(int fd, iovec* pieces, std::size_t count) {
  if (const int fault = std::exchange(write_fault, 0)) return fault;
  while (count > 0) {
    // The pieces of this call: as many as fit, the last of them cut at the limit for the call.
    std::size_t taken = 0;
    std::size_t bytes = 0;
    while (taken < count && bytes < kLargestWrite) bytes += pieces[taken++].iov_len;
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

int Sync(int fd) {
  if (const int fault = std::exchange(sync_fault, 0)) return fault;
  return ::fsync(fd) == 0 ? 0 : errno;
}

// Some filesystems cannot sync a folder and say so with EINVAL; their renames are as durable as
// they can be made, so that is no failure of the job.
int SyncFolder(int fd) {
  const int error = Sync(fd);
  return error == EINVAL ? 0 : error;
}

int CloseDescriptor(int fd) {
  // On Linux the descriptor is released even when close reports an error, so it is never retried.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// "name.ps" becomes "name-2.ps" for attempt 2.
std::string NumberedName(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + "-" + std::to_string(number) + name.substr(stem);
}

// Renames without replacing an existing file. Filesystems without an exclusive rename (network
// ones) still have an exclusive link.
int MoveWithoutReplacing(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  ::unlinkat(folder, from.c_str(), 0);
  return 0;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A descriptor that writes to the socket at `path`: standard output when that is the socket (a
// socket cannot be opened again through /dev/stdout), else a new connection to it.
int OpenSocket(const std::string& path, const struct stat& socket, int& error) {
  struct stat standard_output {};
  if (::fstat(STDOUT_FILENO, &standard_output) == 0 && SameFile(standard_output, socket)) {
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) error = errno;
    return fd;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  error = errno;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A pipe holds 64 KiB unless it is grown, so the reader of a job that is written 1 MiB a call
// would wake sixteen times for each call. A stream that is a pipe is grown to hold a whole write,
// as far as the system lets the process (/proc/sys/fs/pipe-max-size and the user's pipe quota);
// a pipe that is already as large, or that may not grow, stays as it is.
void GrowPipe(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
  if (capacity >= 0 && capacity < kPipeCapacity) ::fcntl(fd, F_SETPIPE_SZ, kPipeCapacity);
}

}  // namespace

namespace platform {

SpoolFile::SpoolFile(int fd, bool owns_fd, std::string path)
    : fd_(fd), owns_fd_(owns_fd), path_(std::move(path)) {
  pending_.reserve(kMostPieces);
}

std::unique_ptr<SpoolFile> SpoolFile::CreateTemporary(const std::string& folder,
                                                      const std::string& final_name,
                                                      Publish publish, const struct stat* replaced,
                                                      int& error) {
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) {
    error = errno;
    return nullptr;
  }
  RemoveAbandonedPartialJobFiles(folder_fd);
  std::string temporary;
  const int fd = CreatePartialJobFile(folder_fd, kJobFileMode, temporary, error);
  if (fd < 0) {
    ::close(folder_fd);
    return nullptr;
  }
  std::unique_ptr<SpoolFile> file(new SpoolFile(fd, true, JoinPath(folder, final_name)));
  file->folder_fd_ = folder_fd;
  file->folder_ = folder;
  file->temporary_name_ = std::move(temporary);
  file->final_name_ = final_name;
  file->publish_ = publish;
  if (replaced != nullptr) {
    file->replaces_ = true;
    file->final_mode_ = replaced->st_mode & 0777;
    file->final_owner_ = replaced->st_uid;
    file->final_group_ = replaced->st_gid;
  }
  return file;
}

std::unique_ptr<SpoolFile> SpoolFile::OpenStream(const std::string& path, int& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = errno;
    return nullptr;
  }
  int fd = -1;
  if (S_ISSOCK(status.st_mode)) {
    fd = OpenSocket(path, status, error);
  } else if ((fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0) {
    error = errno;
  }
  if (fd < 0) return nullptr;
  GrowPipe(fd);
  return std::unique_ptr<SpoolFile>(new SpoolFile(fd, true, path));
}

std::unique_ptr<SpoolFile> SpoolFile::StandardOutput() {
  GrowPipe(STDOUT_FILENO);
  return std::unique_ptr<SpoolFile>(new SpoolFile(STDOUT_FILENO, false, "-"));
}

std::unique_ptr<SpoolFile> SpoolFile::OpenSink(SpoolSink& sink, const std::string& path, int& error) {
  error = sink.Open();
  if (error != 0) return nullptr;
  std::unique_ptr<SpoolFile> file(new SpoolFile(-1, false, path));
  file->sink_ = &sink;
  return file;
}

SpoolFile::~SpoolFile() {
  if (sink_ != nullptr && !finished_) sink_->Abandon();
  // An unfinished file goes while its lock is still held.
  if (folder_fd_ >= 0 && !temporary_name_.empty()) {
    ::unlinkat(folder_fd_, temporary_name_.c_str(), 0);
    ReleasePartialJobFile(folder_fd_, temporary_name_);
  }
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

int SpoolFile::Fail(int error) {
  failure_ = error;
  return error;
}

void SpoolFile::MakeReadableAsAnyFile() {
  if (replaces_) return;
  // The mask can only be read by setting it; the process has one thread while it spools.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  final_mode_ = 0666 & ~mask;
}

int SpoolFile::Write(const void* data, std::size_t length, Bytes bytes) {
  if (failure_ != 0) return failure_;
  if (length == 0) return 0;
  if (data == nullptr) return Fail(EFAULT);
  bytes_ += length;
  if (bytes == Bytes::kTransient) return CopyIn(static_cast<const char*>(data), length);
  holds_lent_bytes_ = true;
  return Append(static_cast<const char*>(data), length);
}

// Adds the bytes to the pending pieces, as part of the last piece when they follow it in memory.
int SpoolFile::Append(const char* data, std::size_t length) {
  if (!pending_.empty()) {
    iovec& last = pending_.back();
    if (static_cast<const char*>(last.iov_base) + last.iov_len == data) {
      last.iov_len += length;
      return 0;
    }
  }
  if (pending_.size() == kMostPieces) {
    if (const int error = Flush()) return error;
  }
  pending_.push_back({const_cast<char*>(data), length});
  return 0;
}

int SpoolFile::CopyIn(const char* data, std::size_t length) {
  if (gather_ == nullptr) {
    if (buffer_faults > 0) {
      --buffer_faults;
      return Fail(ENOMEM);
    }
    gather_.reset(new (std::nothrow) char[kGatherBufferSize]);
    if (gather_ == nullptr) return Fail(ENOMEM);
  }
  while (length > 0) {
    // The pieces already pending keep their bytes: a full buffer is written out before it is reused.
    if (gathered_ == kGatherBufferSize || pending_.size() == kMostPieces) {
      if (const int error = Flush()) return error;
    }
    const std::size_t taken = std::min(kGatherBufferSize - gathered_, length);
    char* into = gather_.get() + gathered_;
    std::memcpy(into, data, taken);
    gathered_ += taken;
    if (const int error = Append(into, taken)) return error;
    data += taken;
    length -= taken;
  }
  return 0;
}

int SpoolFile::Flush() {
  if (failure_ != 0) return failure_;
  uint64_t pending_bytes = 0;
  for (const iovec& piece : pending_) pending_bytes += piece.iov_len;
  const int error = pending_.empty()  ? 0
                    : sink_ != nullptr ? WriteToSink()
                                       : WriteGathered(fd_, pending_.data(), pending_.size());
  pending_.clear();
  gathered_ = 0;
  holds_lent_bytes_ = false;
  if (error != 0) return Fail(error);
  written_ += pending_bytes;
  StartWriteBack();
  return 0;
}

// Sets the disk writing the last window of a file job. Only a hint: the final sync still waits for
// every byte and reports any failure, so its own result does not matter.
void SpoolFile::StartWriteBack() {
  if (folder_fd_ < 0 || written_ - write_back_from_ < kWriteBackWindow) return;
  ::sync_file_range(fd_, static_cast<off_t>(write_back_from_),
                    static_cast<off_t>(written_ - write_back_from_), SYNC_FILE_RANGE_WRITE);
  write_back_from_ = written_;
}

int SpoolFile::WriteToSink() {
  for (const iovec& piece : pending_) {
    if (const int error = sink_->Write(static_cast<const char*>(piece.iov_base), piece.iov_len)) return error;
  }
  return 0;
}

int SpoolFile::Commit() {
  if (const int error = Flush()) return error;
  if (sink_ != nullptr) return CommitSink();
  return folder_fd_ >= 0 ? CommitFile() : CommitStream();
}

int SpoolFile::CommitSink() {
  if (const int error = sink_->Finish()) return Fail(error);
  finished_ = true;
  return 0;
}

int SpoolFile::CommitFile() {
  // The job is private while it is written; a file it replaces keeps its own permissions, and its
  // owner and group where the process may give them (root may; others may keep a group of theirs),
  // and a new one that need not be private gets its mode now, just before it gets its name.
  if (replaces_) {
    [[maybe_unused]] const int kept_owner = ::fchown(fd_, final_owner_, final_group_);
  }
  if ((replaces_ || final_mode_ != kJobFileMode) && ::fchmod(fd_, final_mode_) != 0) return Fail(errno);
  if (const int error = Sync(fd_)) return Fail(error);
  // The descriptor, and with it the lock that marks the partial file as a live job's, is kept
  // until the file stands under its final name: a partial file that another job's sweep can lock
  // is never one that is about to be renamed.
  if (const int error = MoveIntoPlace()) return Fail(error);
  ReleasePartialJobFile(folder_fd_, temporary_name_);
  temporary_name_.clear();
  path_ = JoinPath(folder_, final_name_);
  int error = SyncFolder(folder_fd_);
  if (const int closed = CloseDescriptor(std::exchange(fd_, -1)); error == 0) error = closed;
  if (error != 0) {
    // The rename may not outlive a crash, and a failed job leaves no finished file behind.
    ::unlinkat(folder_fd_, final_name_.c_str(), 0);
    return Fail(error);
  }
  return 0;
}

int SpoolFile::CommitStream() {
  if (!owns_fd_) return 0;
  const int closed = CloseDescriptor(std::exchange(fd_, -1));
  return closed == 0 ? 0 : Fail(closed);
}

int SpoolFile::MoveIntoPlace() {
  if (publish_ == Publish::kReplace) {
    return ::renameat(folder_fd_, temporary_name_.c_str(), folder_fd_, final_name_.c_str()) == 0
               ? 0
               : errno;
  }
  const std::string wanted = final_name_;
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    final_name_ = attempt == 1 ? wanted : NumberedName(wanted, attempt);
    const int error = MoveWithoutReplacing(folder_fd_, temporary_name_, final_name_);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

namespace testing {

void FailNextSpoolWrite(int error_number) { write_fault = error_number; }

void FailNextSpoolSync(int error_number) { sync_fault = error_number; }

void FailNextSpoolBuffers(unsigned count) { buffer_faults = count; }

}  // namespace testing
}  // namespace platform
