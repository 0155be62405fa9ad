// SPDX-License-Identifier: Apache-2.0
#include "host/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/store_error.h"
#include "host/store_location.h"
#include "platform/link_target.h"

namespace tarken::host {

namespace {

// Checks or creates the store's file and reports whether it can be written. PrepareStoreFile turns
// away an empty path and refused links first, then sends an existing file to CheckExistingFile and
// a missing one to CreateFile. CreateFile comes back to the same check when another process made
// the file first. Failures are thrown as StoreError with the store's path, even when a folder on
// the way is the cause.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

[[noreturn]] void FailWithErrno(const std::string& path, int error) { throw StoreError(path, std::strerror(error)); }

// Creates each missing folder on the way to `folder`; folders that exist keep their modes.
void CreateFolders(const std::string& path, const std::filesystem::path& folder) {
  // The prefix grows by one part per turn: "/", "/home", "/home/x". A bare file name has an empty
  // folder, so nothing is created.
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : folder) {
    prefix /= part;
    // Creating first and looking afterwards leaves no gap in which another process could make the
    // folder and turn this into a failure.
    if (mkdir(prefix.c_str(), kFolderMode) == 0) continue;
    const int error = errno;
    struct stat status {};
    // stat follows links, so a link to a folder passes as a folder. The error reported is mkdir's,
    // saved before stat could change errno.
    if (error != EEXIST || stat(prefix.c_str(), &status) != 0) FailWithErrno(path, error);
    if (!S_ISDIR(status.st_mode)) FailWithErrno(path, ENOTDIR);
  }
}

// Whether the existing file may be written; it must at least be read.
bool CheckExistingFile(const std::string& path, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) FailWithErrno(path, EISDIR);
  if (!S_ISREG(status.st_mode)) throw StoreError(path, "not a regular file");
  bool writable = true;
  // Opening the file lets the system decide, which covers read-only mounts as well as the mode
  // bits. The second attempt is made only for refusals that concern writing.
  int file = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (file < 0) FailWithErrno(path, errno);
  close(file);
  return writable;
}

bool CreateFile(const std::string& path) {
  CreateFolders(path, std::filesystem::path(path).parent_path());
  // O_EXCL makes the test and the creation one step, and it reports EEXIST for a symbolic link
  // instead of creating the link's target. The mode is given here so that the file is never open
  // to others, even briefly.
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (file >= 0) {
    close(file);
    return true;
  }
  // Another process may have created it in the meantime; then it is checked like any other.
  const int error = errno;
  struct stat status {};
  // When stat fails but lstat finds a link, the link's target is missing; a plain "file exists"
  // would mislead the user.
  if (error == EEXIST && stat(path.c_str(), &status) != 0 && lstat(path.c_str(), &status) == 0 &&
      S_ISLNK(status.st_mode)) {
    std::error_code ignored;
    throw StoreError(
        path, "a symbolic link to " + std::filesystem::read_symlink(path, ignored).string() + ", which does not exist");
  }
  if (error != EEXIST || stat(path.c_str(), &status) != 0) FailWithErrno(path, error);
  return CheckExistingFile(path, status);
}

// The store and the files that SQLite keeps beside it (its write-ahead log, the log's index, a
// rollback journal), which hold its pages as well.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Refuses a store whose path, or one of whose companions, another user planted in a shared sticky
// folder (platform/link_target.h): that user could read what the store holds, or swap it.
void RefusePlanted(const std::string& path) {
  if (const auto planted = platform::FindPlantedEntry(path)) {
    throw StoreError(path, platform::DescribePlantedEntry(*planted));
  }
  struct stat folder {};
  if (::stat(StoreFolder(path).c_str(), &folder) != 0) return;
  for (const char* suffix : kCompanionSuffixes) {
    const std::string companion = path + suffix;
    struct stat entry {};
    if (::lstat(companion.c_str(), &entry) == 0 && !platform::MayUseEntry(entry, folder, ::geteuid())) {
      throw StoreError(path, platform::DescribePlantedEntry({companion, static_cast<mode_t>(entry.st_mode & S_IFMT)}));
    }
  }
}

// SQLite makes its log's files beside the store when they are missing; where it cannot, the store
// is only read.
bool CompanionsMayBeMade(const std::string& path) {
  if (::faccessat(AT_FDCWD, StoreFolder(path).c_str(), W_OK, AT_EACCESS) == 0) return true;
  for (const char* suffix : {"-wal", "-shm"}) {
    if (::faccessat(AT_FDCWD, (path + suffix).c_str(), R_OK | W_OK, AT_EACCESS) != 0) return false;
  }
  return true;
}

}  // namespace

bool PrepareStoreFile(const std::string& path) {
  if (path.empty()) throw StoreError(path, "no file name given");
  RefusePlanted(path);
  struct stat status {};
  bool writable = false;
  if (stat(path.c_str(), &status) == 0) {
    writable = CheckExistingFile(path, status);
  } else if (errno != ENOENT) {
    FailWithErrno(path, errno);
  } else {
    writable = CreateFile(path);
    // What was planted while the folders and the file were made is refused as well.
    RefusePlanted(path);
  }
  return writable && CompanionsMayBeMade(path);
}

}  // namespace tarken::host
