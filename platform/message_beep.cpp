// SPDX-License-Identifier: Apache-2.0
#include "platform/message_beep.h"

#include "platform/single_thread.h"

namespace {

// Counts the beeps asked for in one variable that starts at 0 and is never reset.
std::size_t beeps = 0;

}  // namespace

BOOL MessageBeep(UINT) {
  platform::AssertPlatformThread();
  ++beeps;
  return TRUE;
}

namespace platform::testing {

std::size_t BeepCount() { return beeps; }

}  // namespace platform::testing
