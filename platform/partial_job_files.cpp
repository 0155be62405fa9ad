// SPDX-License-Identifier: Apache-2.0
#include "platform/partial_job_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <string_view>

#include "platform/posix_io.h"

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
  return ::fstat(fd, &open_file) == 0 && ::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(open_file, named);
}

// The live partial files of this process, as the signal handler reads them: it may run between
// any two instructions, so a slot's name is written before the slot is marked in use, and only
// calls that are safe in a handler (unlinkat, signal, raise) run there. Jobs beyond the slots are
// still removed by the next job's sweep.
constexpr std::size_t kLiveFileSlots = 64;
constexpr std::size_t kNameRoom = 32;
static_assert(kPrefix.size() + kRandomLength + kSuffix.size() < kNameRoom);

struct LiveFile {
  volatile std::sig_atomic_t in_use = 0;
  int folder_fd = -1;
  char name[kNameRoom] = {};
};
LiveFile live_files[kLiveFileSlots];

constexpr int kInterruptingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RememberLiveFile(int folder_fd, const std::string& name) {
  for (LiveFile& slot : live_files) {
    if (slot.in_use) continue;
    slot.folder_fd = folder_fd;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.in_use = 1;
    return;
  }
}

void RemoveLiveFilesAndEnd(int signal_number) {
  for (LiveFile& slot : live_files) {
    if (slot.in_use) ::unlinkat(slot.folder_fd, slot.name, 0);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

bool TakeLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool IsPartialJobName(const std::string& name) {
  const std::string_view view(name);
  if (view.size() != kPrefix.size() + kRandomLength + kSuffix.size()) return false;
  if (!view.starts_with(kPrefix) || !view.ends_with(kSuffix)) return false;
  return view.substr(kPrefix.size(), kRandomLength).find_first_not_of(kAlphabet) == std::string_view::npos;
}

// Holds the interrupting signals back for its scope: a file that stands in the folder is then
// always among the live files by the time a signal's handler runs.
class InterruptingSignalsHeld {
 public:
  InterruptingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : kInterruptingSignals) sigaddset(&held, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~InterruptingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptingSignalsHeld(const InterruptingSignalsHeld&) = delete;
  InterruptingSignalsHeld& operator=(const InterruptingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

int CreatePartialJobFile(int folder_fd, mode_t mode, std::string& name, int& error) {
  const InterruptingSignalsHeld held;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = RandomName();
    FileDescriptor file(::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (file.get() < 0 && errno == EEXIST) continue;
    if (file.get() < 0) {
      error = errno;
      return -1;
    }
    const bool locked = TakeLock(file.get());
    if (!locked && errno != EWOULDBLOCK) {
      // The file system cannot lock it: the job could not be told from an abandoned one.
      error = errno;
      ::unlinkat(folder_fd, name.c_str(), 0);
      return -1;
    }
    if (locked && StillNamed(folder_fd, name, file.get())) {
      RememberLiveFile(folder_fd, name);
      return file.release();
    }
    // Another job took it for abandoned in the moment before the lock, and removes it.
  }
  error = EEXIST;
  return -1;
}

void ReleasePartialJobFile(int folder_fd, const std::string& name) {
  for (LiveFile& slot : live_files) {
    if (slot.in_use && slot.folder_fd == folder_fd && name == slot.name) slot.in_use = 0;
  }
}

void RemovePartialJobFilesOnSignals() {
  for (const int signal_number : kInterruptingSignals) {
    struct sigaction action {};
    if (::sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = RemoveLiveFilesAndEnd;
    sigemptyset(&action.sa_mask);
    // Every other interrupting signal waits while the handler runs, so the files go once.
    for (const int blocked : kInterruptingSignals) sigaddset(&action.sa_mask, blocked);
    ::sigaction(signal_number, &action, nullptr);
  }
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
    const FileDescriptor file(
        ::openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) continue;
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) && TakeLock(file.get()) &&
        StillNamed(folder_fd, name, file.get()) && ::unlinkat(folder_fd, name.c_str(), 0) == 0) {
      ++removed;
    }
  }
  ::closedir(listing);
  return removed;
}

}  // namespace platform
