// SPDX-License-Identifier: Apache-2.0
#include "platform/link_target.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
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

// The first part of the path that exists, is a link when `links_only`, and may not be used.
std::optional<PlantedEntry> FirstRefusedPart(const std::string& path, bool links_only) {
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : std::filesystem::path(path)) {
    const std::filesystem::path folder = prefix.empty() ? std::filesystem::path(".") : prefix;
    prefix /= part;
    struct stat entry {};
    if (::lstat(prefix.c_str(), &entry) != 0 || (links_only && !S_ISLNK(entry.st_mode))) continue;
    struct stat holder {};
    if (::stat(folder.c_str(), &holder) == 0 && !MayUseEntry(entry, holder, ::geteuid())) {
      return PlantedEntry{prefix.string(), static_cast<mode_t>(entry.st_mode & S_IFMT)};
    }
  }
  return std::nullopt;
}

}  // namespace

bool MayUseEntry(const struct stat& entry, const struct stat& folder, uid_t user) {
  return !IsSharedStickyFolder(folder) || entry.st_uid == user || entry.st_uid == folder.st_uid;
}

bool LinksMayBeFollowed(const std::string& path, std::string& refused) {
  const std::optional<PlantedEntry> link = FirstRefusedPart(path, true);
  if (link) refused = link->path;
  return !link;
}

std::optional<PlantedEntry> FindPlantedEntry(const std::string& path) { return FirstRefusedPart(path, false); }

std::string DescribePlantedEntry(const PlantedEntry& entry) {
  switch (entry.type) {
    case S_IFLNK:
      return entry.path + " is a symbolic link of another user in a shared folder, which is not followed";
    case S_IFDIR:
      return entry.path + " is a folder of another user in a shared folder, which is not used";
    default:
      return entry.path + " is a file of another user in a shared folder, which is not used";
  }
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
