// SPDX-License-Identifier: Apache-2.0
#include "platform/link_target.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// Both the sticky bit and write access for others are needed: mode 1777 qualifies, 0777 and 1755
// do not.
bool IsSharedStickyFolder(const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

bool MayFollowLink(const struct stat& link, const struct stat& folder, uid_t user) {
  return !IsSharedStickyFolder(folder) || link.st_uid == user || link.st_uid == folder.st_uid;
}

bool LinksMayBeFollowed(const std::string& path, std::string& refused) {
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : std::filesystem::path(path)) {
    // For "/tmp/a" the folders are ".", "/" and "/tmp" in turn; the "." also serves a relative
    // path's first part.
    const std::filesystem::path folder = prefix.empty() ? std::filesystem::path(".") : prefix;
    prefix /= part;
    struct stat link {};
    // A part that does not exist is passed over like a plain file, as there is no link to judge.
    if (::lstat(prefix.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    struct stat holder {};
    if (::stat(folder.c_str(), &holder) == 0 && !MayFollowLink(link, holder, ::geteuid())) {
      refused = prefix.string();
      return false;
    }
  }
  return true;
}

std::string FollowSymbolicLinks(const std::string& path, int& error, std::string& refused) {
  std::filesystem::path current = path;
  // Forty links may be followed; the extra round only accepts what the fortieth led to, if that is
  // no link.
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    // Asked again for each new target, since a link can lead into another shared folder.
    if (!LinksMayBeFollowed(current.string(), refused)) {
      error = EACCES;
      return {};
    }
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current.string();
    std::error_code failure;
    const std::filesystem::path target = std::filesystem::read_symlink(current, failure);
    if (failure) {
      error = failure.value();
      return {};
    }
    // A link /a/b that reads "c/d" leads to /a/c/d, wherever the process runs.
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  error = ELOOP;
  return {};
}

}  // namespace platform
