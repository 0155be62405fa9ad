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
#include "platform/posix_io.h"

namespace {

// Pieces pending at most; they are few in practice, since adjacent ones merge.
constexpr std::size_t kMostPieces = 64;
// Attempts at a free numbered final name in the spool directory.
constexpr int kNameAttempts = 100;
constexpr mode_t kJobFileMode = 0600;
// What a pipe written in place is grown to hold: one write.
constexpr int kPipeCapacity = platform::kLargestWrite;

int write_fault = 0;
int sync_fault = 0;
unsigned buffer_faults = 0;

// Writes the job's data, or fails as a test asked.
int WriteJobData(int fd, iovec* pieces, std::size_t count) {
  if (const int fault = std::exchange(write_fault, 0)) return fault;
  return platform::WriteGathered(fd, pieces, count);
}

// Syncs the job's file, or fails as a test asked.
int SyncJobFile(int fd) {
  if (const int fault = std::exchange(sync_fault, 0)) return fault;
  return platform::SyncFile(fd);
}

// "name.ps" becomes "name-2.ps" for attempt 2.
std::string NumberedName(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + "-" + std::to_string(number) + name.substr(stem);
}

// A descriptor that writes to the socket at `path`: standard output when that is the socket (a
// socket cannot be opened again through /dev/stdout), else a new connection to it.
platform::FileDescriptor OpenSocket(const std::string& path, const struct stat& socket, int& error) {
  struct stat standard_output {};
  if (::fstat(STDOUT_FILENO, &standard_output) == 0 && platform::SameFile(standard_output, socket)) {
    platform::FileDescriptor fd(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    if (fd.get() < 0) error = errno;
    return fd;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = ENAMETOOLONG;
    return {};
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  platform::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() >= 0 && ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return fd;
  }
  error = errno;
  return {};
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

SpoolFile::SpoolFile(FileDescriptor owned_fd, std::string path)
    : owned_fd_(std::move(owned_fd)), fd_(owned_fd_.get()), path_(std::move(path)) {
  pending_.reserve(kMostPieces);
}

std::unique_ptr<SpoolFile> SpoolFile::CreateTemporary(const std::string& folder, const std::string& final_name,
                                                      Publish publish, const struct stat* replaced, int& error) {
  FileDescriptor folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_fd.get() < 0) {
    error = errno;
    return nullptr;
  }
  RemoveAbandonedPartialJobFiles(folder_fd.get());
  std::string temporary;
  FileDescriptor fd(CreatePartialJobFile(folder_fd.get(), kJobFileMode, temporary, error));
  if (fd.get() < 0) return nullptr;
  std::unique_ptr<SpoolFile> file(new SpoolFile(std::move(fd), JoinPath(folder, final_name)));
  file->folder_fd_ = std::move(folder_fd);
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
  FileDescriptor fd;
  if (S_ISSOCK(status.st_mode)) {
    fd = OpenSocket(path, status, error);
  } else if (fd.reset(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)); fd.get() < 0) {
    error = errno;
  }
  if (fd.get() < 0) return nullptr;
  GrowPipe(fd.get());
  return std::unique_ptr<SpoolFile>(new SpoolFile(std::move(fd), path));
}

std::unique_ptr<SpoolFile> SpoolFile::StandardOutput() {
  GrowPipe(STDOUT_FILENO);
  std::unique_ptr<SpoolFile> file(new SpoolFile(FileDescriptor(), "-"));
  file->fd_ = STDOUT_FILENO;
  return file;
}

std::unique_ptr<SpoolFile> SpoolFile::OpenSink(SpoolSink& sink, const std::string& path, int& error) {
  error = sink.Open();
  if (error != 0) return nullptr;
  std::unique_ptr<SpoolFile> file(new SpoolFile(FileDescriptor(), path));
  file->sink_ = &sink;
  return file;
}

SpoolFile::~SpoolFile() {
  if (sink_ != nullptr && !finished_) sink_->Abandon();
  // An unfinished file goes while its lock is still held.
  if (folder_fd_.get() >= 0 && !temporary_name_.empty()) {
    ::unlinkat(folder_fd_.get(), temporary_name_.c_str(), 0);
    ReleasePartialJobFile(folder_fd_.get(), temporary_name_);
  }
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
  const int error = pending_.empty()   ? 0
                    : sink_ != nullptr ? WriteToSink()
                                       : WriteJobData(fd_, pending_.data(), pending_.size());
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
  if (in_place() || written_ - write_back_from_ < kWriteBackWindow) return;
  ::sync_file_range(fd_, static_cast<off_t>(write_back_from_), static_cast<off_t>(written_ - write_back_from_),
                    SYNC_FILE_RANGE_WRITE);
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
  return in_place() ? CommitStream() : CommitFile();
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
  if (const int error = SyncJobFile(fd_)) return Fail(error);
  // The descriptor, and with it the lock that marks the partial file as a live job's, is kept
  // until the file stands under its final name: a partial file that another job's sweep can lock
  // is never one that is about to be renamed.
  if (const int error = MoveIntoPlace()) return Fail(error);
  ReleasePartialJobFile(folder_fd_.get(), temporary_name_);
  temporary_name_.clear();
  path_ = JoinPath(folder_, final_name_);
  int error = SyncFolder(folder_fd_.get());
  if (const int closed = CloseOwned(); error == 0) error = closed;
  if (error != 0) {
    // The rename may not outlive a crash, and a failed job leaves no finished file behind.
    ::unlinkat(folder_fd_.get(), final_name_.c_str(), 0);
    return Fail(error);
  }
  return 0;
}

int SpoolFile::CommitStream() {
  if (owned_fd_.get() < 0) return 0;
  const int closed = CloseOwned();
  return closed == 0 ? 0 : Fail(closed);
}

int SpoolFile::CloseOwned() {
  fd_ = -1;
  return CloseDescriptor(owned_fd_.release());
}

int SpoolFile::MoveIntoPlace() {
  if (publish_ == Publish::kReplace) {
    return ::renameat(folder_fd_.get(), temporary_name_.c_str(), folder_fd_.get(), final_name_.c_str()) == 0 ? 0
                                                                                                             : errno;
  }
  const std::string wanted = final_name_;
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    final_name_ = attempt == 1 ? wanted : NumberedName(wanted, attempt);
    const int error = MoveWithoutReplacing(folder_fd_.get(), temporary_name_, final_name_);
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
