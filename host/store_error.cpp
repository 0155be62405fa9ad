// SPDX-License-Identifier: Apache-2.0
#include "host/store_error.h"

#include <sqlite3.h>

#include <string_view>

namespace tarken::host {

namespace {

std::string Describe(const std::string& path, const std::string& cause) {
  return path.empty() ? "settings store: " + cause : path + ": " + cause;
}

}  // namespace

StoreError::StoreError(const std::string& path, const std::string& cause) : std::runtime_error(Describe(path, cause)) {}

// Defined here so that the class's type information lives in this library alone, and a StoreError
// thrown here is caught as one in every other library.
StoreError::~StoreError() = default;

bool IsStoreBusy(const StoreError& error) {
  // The cause is SQLite's own message last: ": database is locked".
  return std::string_view(error.what()).ends_with(std::string(": ") + sqlite3_errstr(SQLITE_BUSY));
}

}  // namespace tarken::host
