// The hidden files of jobs being written: ".tarken-job-XXXXXXXX.partial", beside the job's final
// name. A job holds an exclusive flock on its partial file for as long as it is being written, so
// a partial file whose lock can be taken belongs to a writer that died (killed, crashed, power
// lost) and is only waste: each new job removes those of its folder before it starts.
//
// A partial file is made, locked and then checked to be still the file under its name; a job that
// removes abandoned files checks the same before it unlinks one. A cleaner can therefore never take
// the file of a live writer, even in the moment between its creation and its lock.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Creates and locks a new partial job file in the folder (mode `mode`, before the umask) and
// returns its descriptor, writable, with its name in `name`; -1 with the error number in `error`.
int CreatePartialJobFile(int folder_fd, mode_t mode, std::string& name, int& error);

// Removes the folder's partial job files whose lock can be taken. Returns how many it removed.
// Files it cannot open or lock, and entries that are not plain files, are left alone.
unsigned RemoveAbandonedPartialJobFiles(int folder_fd);

}  // namespace platform
