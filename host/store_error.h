// SPDX-License-Identifier: Apache-2.0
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

// Whether the error is another program's hold on the store: what it needed (the write lock) was not
// to be had within the busy timeout, and may be once that program is done.
TARKEN_API bool IsStoreBusy(const StoreError& error);

}  // namespace tarken::host
