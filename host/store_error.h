// The one error of the settings store: what() names the store's file and the cause, for example
// "/home/ann/.local/share/tarken/settings.db: file is not a database".
#pragma once

#include <stdexcept>
#include <string>

#include "platform/types.h"

namespace tarken::host {

class TARKEN_API StoreError : public std::runtime_error {
 public:
  StoreError(const std::string& path, const std::string& cause);
  ~StoreError() override;
};

}  // namespace tarken::host
