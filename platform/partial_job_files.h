// SPDX-License-Identifier: Apache-2.0
// The hidden files of jobs being written: ".tarken-job-XXXXXXXX.partial", beside the job's final
// name. A job holds an exclusive flock on its partial file from its creation until it stands under
// its final name (or is removed), so a partial file whose lock can be taken belongs to a writer
// that died (killed, crashed, power
// lost) and is only waste: each new job removes those of its folder before it starts.
//
// A partial file is made, locked and then checked to be still the file under its name; a job that
// removes abandoned files checks the same before it unlinks one. A cleaner can therefore never take
// the file of a live writer, even in the moment between its creation and its lock.
//
// A process that is interrupted (SIGINT, SIGTERM, SIGHUP, SIGPIPE) removes its own live partial
// files before it ends, once RemovePartialJobFilesOnSignals has been called: the handler unlinks
// each of them and then ends the process by the same signal, with the default action, so that its
// parent sees the conventional status (128 + the signal's number in a shell). A signal that the
// process was started with ignored stays ignored.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/types.h"

namespace platform {

// Creates and locks a new partial job file in the folder (mode `mode`, before the umask) and
// returns its descriptor, writable, with its name in `name`; -1 with the error number in `error`.
int CreatePartialJobFile(int folder_fd, mode_t mode, std::string& name, int& error);

// Marks the partial file, created by CreatePartialJobFile in that folder, as no longer standing under
// its name (renamed into place, or removed): an interrupting signal leaves it alone.
void ReleasePartialJobFile(int folder_fd, const std::string& name);

// Installs the handlers that remove the process's live partial files when SIGINT, SIGTERM, SIGHUP or
// SIGPIPE ends it. For the main program; a library never calls it.
TARKEN_API void RemovePartialJobFilesOnSignals();

// Removes the folder's partial job files whose lock can be taken. Returns how many it removed.
// Files it cannot open or lock, and entries that are not plain files, are left alone.
unsigned RemoveAbandonedPartialJobFiles(int folder_fd);

}  // namespace platform
