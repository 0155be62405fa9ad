// SPDX-License-Identifier: Apache-2.0
// A process that holds the job password keeps its memory to itself: from the first moment it may
// hold it (a settings store opened, a password read from its input) to its end, the kernel writes
// no core file of it, and no other process of the same user may attach to it or read its memory
// (ptrace, /proc/PID/mem). The process is made non-dumpable and its core file limit 0, both for the
// rest of its life; the password never lies in memory before.
#pragma once

#include "platform/types.h"

namespace tarken::host {

// Idempotent; cannot fail in a way that the process could mend, so it reports nothing.
TARKEN_API void KeepProcessMemoryPrivate();

}  // namespace tarken::host
