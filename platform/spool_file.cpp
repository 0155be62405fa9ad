#include "platform/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <utility>

namespace {

constexpr std::size_t kBufferSize = 1u << 20;
// Attempts at a free temporary name, and at a free numbered final name in the spool directory.
constexpr int kNameAttempts = 100;
constexpr mode_t kJobFileMode = 0600;

int write_fault = 0;
int sync_fault = 0;
unsigned buffer_faults = 0;

int WriteAll(int fd, const char* data, std::size_t length) {
  if (length == 0) return 0;
  if (const int fault = std::exchange(write_fault, 0)) return fault;
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing would repeat forever; a device that does it has failed.
    if (written == 0) return EIO;
    data += written;
    length -= static_cast<std::size_t>(written);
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

std::string TemporaryName() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string name = ".tarken-job-";
  for (int i = 0; i < 8; ++i) name += kAlphabet[pick(generator)];
  return name + ".partial";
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

}  // namespace

namespace platform {

SpoolFile::SpoolFile(int fd, bool owns_fd, std::string path)
    : fd_(fd), owns_fd_(owns_fd), path_(std::move(path)) {}

std::unique_ptr<SpoolFile> SpoolFile::CreateTemporary(const std::string& folder,
                                                      const std::string& final_name,
                                                      Publish publish, int& error) {
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) {
    error = errno;
    return nullptr;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = TemporaryName();
    const int fd = ::openat(folder_fd, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kJobFileMode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    std::unique_ptr<SpoolFile> file(new SpoolFile(fd, true, JoinPath(folder, final_name)));
    file->folder_fd_ = folder_fd;
    file->folder_ = folder;
    file->temporary_name_ = std::move(temporary);
    file->final_name_ = final_name;
    file->publish_ = publish;
    return file;
  }
  error = errno;
  ::close(folder_fd);
  return nullptr;
}

std::unique_ptr<SpoolFile> SpoolFile::OpenStream(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  return std::unique_ptr<SpoolFile>(new SpoolFile(fd, true, path));
}

std::unique_ptr<SpoolFile> SpoolFile::StandardOutput() {
  return std::unique_ptr<SpoolFile>(new SpoolFile(STDOUT_FILENO, false, "-"));
}

SpoolFile::~SpoolFile() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  if (folder_fd_ < 0) return;
  if (!temporary_name_.empty()) ::unlinkat(folder_fd_, temporary_name_.c_str(), 0);
  ::close(folder_fd_);
}

int SpoolFile::Fail(int error) {
  failure_ = error;
  return error;
}

int SpoolFile::Write(const void* data, std::size_t length) {
  if (failure_ != 0) return failure_;
  if (length == 0) return 0;
  if (data == nullptr) return Fail(EFAULT);
  if (buffer_ == nullptr) {
    if (buffer_faults > 0) {
      --buffer_faults;
      return Fail(ENOMEM);
    }
    buffer_.reset(new (std::nothrow) char[kBufferSize]);
    if (buffer_ == nullptr) return Fail(ENOMEM);
  }
  const char* bytes = static_cast<const char*>(data);
  bytes_ += length;
  while (length > 0) {
    const std::size_t taken = std::min(kBufferSize - buffered_, length);
    std::memcpy(buffer_.get() + buffered_, bytes, taken);
    buffered_ += taken;
    bytes += taken;
    length -= taken;
    if (buffered_ == kBufferSize) {
      if (const int error = Flush()) return error;
    }
  }
  return 0;
}

int SpoolFile::Flush() {
  const int error = WriteAll(fd_, buffer_.get(), buffered_);
  buffered_ = 0;
  return error == 0 ? 0 : Fail(error);
}

int SpoolFile::Commit() {
  if (failure_ != 0) return failure_;
  if (const int error = Flush()) return error;
  return folder_fd_ >= 0 ? CommitFile() : CommitStream();
}

int SpoolFile::CommitFile() {
  if (const int error = Sync(fd_)) return Fail(error);
  const int closed = CloseDescriptor(std::exchange(fd_, -1));
  if (closed != 0) return Fail(closed);
  if (const int error = MoveIntoPlace()) return Fail(error);
  temporary_name_.clear();
  path_ = JoinPath(folder_, final_name_);
  if (const int error = SyncFolder(folder_fd_)) {
    // The rename may not outlive a crash, and a failed job leaves no finished file behind.
    ::unlinkat(folder_fd_, final_name_.c_str(), 0);
    return Fail(error);
  }
  return 0;
}

int SpoolFile::CommitStream() {
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
    // A regular file behind the stream (standard output redirected to a file) is synced, so that a
    // full disk that shows itself only at sync time still fails the job.
    if (const int error = Sync(fd_)) return Fail(error);
  }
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
