// SPDX-License-Identifier: Apache-2.0
#include "printers/stop_points.h"

#include <signal.h>

#include <cstdlib>

namespace tarken::printers {

void StopPoint(std::string_view point) {
  // Once: a point that a publication passes again in a later round does not stop it again.
  static bool stopped = false;
  const char* named = std::getenv("TARKEN_STOP_AT");
  if (stopped || named == nullptr || point != named) return;
  stopped = true;
  ::raise(SIGSTOP);
}

}  // namespace tarken::printers
