#include "platform/link_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

}  // namespace

std::string FollowSymbolicLinks(const std::string& path, int& error) {
  std::filesystem::path current = path;
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current.string();
    std::error_code failure;
    const std::filesystem::path target = std::filesystem::read_symlink(current, failure);
    if (failure) {
      error = failure.value();
      return {};
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  error = ELOOP;
  return {};
}

}  // namespace platform
