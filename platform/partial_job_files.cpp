#include "platform/partial_job_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kPrefix = ".tarken-job-";
constexpr std::string_view kSuffix = ".partial";
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomLength = 8;
constexpr int kNameAttempts = 100;

std::string RandomName() {
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string name(kPrefix);
  for (std::size_t i = 0; i < kRandomLength; ++i) name += kAlphabet[pick(generator)];
  return name += kSuffix;
}

// Whether the folder's entry `name` is still the file open as `fd`.
bool StillNamed(int folder_fd, const std::string& name, int fd) {
  struct stat open_file {};
  struct stat named {};
  return ::fstat(fd, &open_file) == 0 &&
         ::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool TakeLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool IsPartialJobName(const std::string& name) {
  const std::string_view view(name);
  if (view.size() != kPrefix.size() + kRandomLength + kSuffix.size()) return false;
  if (!view.starts_with(kPrefix) || !view.ends_with(kSuffix)) return false;
  return view.substr(kPrefix.size(), kRandomLength).find_first_not_of(kAlphabet) == std::string_view::npos;
}

}  // namespace

int CreatePartialJobFile(int folder_fd, mode_t mode, std::string& name, int& error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = RandomName();
    const int fd = ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = errno;
      return -1;
    }
    const bool locked = TakeLock(fd);
    if (!locked && errno != EWOULDBLOCK) {
      // The file system cannot lock it: the job could not be told from an abandoned one.
      error = errno;
      ::unlinkat(folder_fd, name.c_str(), 0);
      ::close(fd);
      return -1;
    }
    if (locked && StillNamed(folder_fd, name, fd)) return fd;
    // Another job took it for abandoned in the moment before the lock, and removes it.
    ::close(fd);
  }
  error = EEXIST;
  return -1;
}

unsigned RemoveAbandonedPartialJobFiles(int folder_fd) {
  const int listing_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return 0;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return 0;
  }
  unsigned removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!IsPartialJobName(name)) continue;
    const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && TakeLock(fd) &&
        StillNamed(folder_fd, name, fd) && ::unlinkat(folder_fd, name.c_str(), 0) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(listing);
  return removed;
}

}  // namespace platform
