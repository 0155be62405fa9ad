// SPDX-License-Identifier: Apache-2.0
// The warning sound. The headless platform has no speaker: it counts the beeps, so that tests can
// tell that one was given.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Every type of beep sounds the same.
TARKEN_EXPORT BOOL MessageBeep(UINT type);

namespace platform::testing {

// How many beeps were given since the program started.
TARKEN_API std::size_t BeepCount();

}  // namespace platform::testing
