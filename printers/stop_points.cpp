// SPDX-License-Identifier: Apache-2.0
#include "printers/stop_points.h"

#include <signal.h>

#include <cstdlib>

namespace tarken::printers {

void StopPoint(std::string_view point) {
  const char* named = std::getenv("TARKEN_STOP_AT");
  if (named != nullptr && point == named) ::raise(SIGSTOP);
}

}  // namespace tarken::printers
