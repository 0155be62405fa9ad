#include "host/store_error.h"

namespace tarken::host {

namespace {

std::string Describe(const std::string& path, const std::string& cause) {
  return path.empty() ? "settings store: " + cause : path + ": " + cause;
}

}  // namespace

StoreError::StoreError(const std::string& path, const std::string& cause)
    : std::runtime_error(Describe(path, cause)) {}

// Defined here so that the class's type information lives in this library alone, and a StoreError
// thrown here is caught as one in every other library.
StoreError::~StoreError() = default;

}  // namespace tarken::host
