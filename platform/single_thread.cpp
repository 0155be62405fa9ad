// SPDX-License-Identifier: Apache-2.0
#include "platform/single_thread.h"

#include <cassert>
#include <thread>

namespace platform {

// The first call records its thread as owner and later calls assert against it; NDEBUG empties the
// body.
void AssertPlatformThread() {
#ifndef NDEBUG
  static const std::thread::id owner = std::this_thread::get_id();
  assert(owner == std::this_thread::get_id() && "the platform is used from a second thread");
#endif
}

}  // namespace platform
