// SPDX-License-Identifier: Apache-2.0
// The moments of a queue's publication (options_sync.h) at which a test may stop the process to
// act in between: when $TARKEN_STOP_AT names the point, the process stops itself there (SIGSTOP)
// and goes on when it gets SIGCONT, so that a test can change lpoptions or kill the process at
// exactly that moment. Nothing else happens at a point.
//
//   options-read        the user's options file was read; the store is not locked yet
//   options-locked      the options file's lock is held; nothing is written yet
//   options-prepared    the new options file is written beside the old one; the store is not committed
//   store-committed     the store holds the change; the options file is the old one
//   options-replaced    the options file holds the change; the sync state is the one of step 3
#pragma once

#include <string_view>

namespace tarken::printers {

void StopPoint(std::string_view point);

}  // namespace tarken::printers
