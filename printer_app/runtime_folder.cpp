// SPDX-License-Identifier: Apache-2.0
#include "printer_app/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tarken::printer_app {
namespace {

constexpr const char* kName = "tarken-printer-app";
constexpr const char* kServiceFolder = "/run/tarken-printer-app";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// The first rule that applies wins, and an empty variable counts as unset. User 1000 with neither
// variable set gets /tmp/tarken-printer-app-1000.
std::string RuntimeFolder() {
  if (std::string folder = Environment("RUNTIME_DIRECTORY"); !folder.empty()) return folder;
  if (::geteuid() == 0) return kServiceFolder;
  if (const std::string user = Environment("XDG_RUNTIME_DIR"); !user.empty()) return user + "/" + kName;
  return std::string("/tmp/") + kName + "-" + std::to_string(::geteuid());
}

std::string SharedSocketPath(const std::string& folder) { return folder + "/" + kName + ".sock"; }

// The name has to match what PAPPL builds from the real user id: for user 1000 it is
// FOLDER/tarken-printer-app1000.sock, with no separator before the number.
std::string PapplSocketPath(const std::string& folder) {
  return ::getuid() == 0 ? SharedSocketPath(folder) : folder + "/" + kName + std::to_string(::getuid()) + ".sock";
}

void PrepareServerFolder(const std::string& folder, std::optional<gid_t> admin_group) {
  // A folder that already exists is accepted here, so its kind and owner are checked next.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot make the runtime folder " + folder + ": " + std::strerror(errno));
  }
  struct stat status {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test wherever it leads.
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
    throw std::runtime_error("the runtime folder " + folder + " is not a folder of this user's");
  }
  // The group is changed before the mode, so 0750 is not given while the folder still has another
  // group; a user id of -1 leaves the owner alone. chmod also corrects the mode of a folder that
  // existed already.
  if ((admin_group && ::chown(folder.c_str(), static_cast<uid_t>(-1), *admin_group) != 0) ||
      ::chmod(folder.c_str(), admin_group ? 0750 : 0700) != 0) {
    throw std::runtime_error("cannot make the runtime folder " + folder + " private: " + std::strerror(errno));
  }
  // PAPPL's server socket: SNAP_COMMON for root, TMPDIR for anyone else.
  ::setenv(::getuid() == 0 ? "SNAP_COMMON" : "TMPDIR", folder.c_str(), 1);
}

void PrepareClientFolder(const std::string& folder) {
  // A folder that someone else made in its place holds no server of this user's.
  struct stat status {};
  const bool own_folder =
      ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
  if (own_folder) ::setenv("TMPDIR", folder.c_str(), 1);
  const bool service_runs = ::access(SharedSocketPath(kServiceFolder).c_str(), F_OK) == 0;
  // The given folder is chosen below when its own socket exists or the service's does not;
  // otherwise the service's folder is.
  const bool own_runs = own_folder && ::access(SharedSocketPath(folder).c_str(), F_OK) == 0;
  ::setenv("SNAP_COMMON", own_runs || !service_runs ? folder.c_str() : kServiceFolder, 1);
}

void RestrictSocket(const std::string& path, std::optional<gid_t> admin_group) {
  if (admin_group) {
    if (::chown(path.c_str(), static_cast<uid_t>(-1), *admin_group) != 0) return;
  }
  ::chmod(path.c_str(), admin_group ? 0660 : 0600);
}

}  // namespace tarken::printer_app
