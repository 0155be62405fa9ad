// SPDX-License-Identifier: Apache-2.0
#include "host/store_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/store_error.h"

namespace tarken::host {

namespace {

// Works out the default store path from the environment, with the user database as the last source
// for the home folder, and finds the folder of a given store path. Environment returns an empty
// string for an unset variable, so unset and empty take the same way through each choice. Paths
// are only composed here; whether they exist is not tested.
constexpr const char* kStoreInDataFolder = "tarken/settings.db";
constexpr const char* kDataFolderInHome = ".local/share";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  const passwd* user = getpwuid(getuid());
  // The record belongs to the C library and a later lookup may overwrite it, so the folder is
  // copied into the returned string at once.
  if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] != '\0') return user->pw_dir;
  throw StoreError(std::string("~/") + kDataFolderInHome + "/" + kStoreInDataFolder, "no home folder is known");
}

}  // namespace

std::string DefaultStorePath() {
  if (std::string named = Environment("TARKEN_STORE"); !named.empty()) return named;
  // A relative data folder is not valid for the base-directory convention and is ignored.
  const std::filesystem::path data_home = Environment("XDG_DATA_HOME");
  // An empty path is not absolute either, so an unset variable also falls through to the home
  // folder.
  if (data_home.is_absolute()) return (data_home / kStoreInDataFolder).string();
  return (std::filesystem::path(HomeFolder()) / kDataFolderInHome / kStoreInDataFolder).string();
}

std::string StoreFolder(const std::string& store_path) {
  const std::filesystem::path folder = std::filesystem::path(store_path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace tarken::host
