// SPDX-License-Identifier: Apache-2.0
// The platform runs on one thread: every entry point and window procedure is called on its caller's
// thread, one at a time, and the platform's tables take no locks. Debug builds check that every call
// into the platform comes from the thread that made the first one.
#pragma once

namespace platform {

void AssertPlatformThread();

}  // namespace platform
