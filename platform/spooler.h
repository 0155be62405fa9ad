// SPDX-License-Identifier: Apache-2.0
// The spooler: print jobs written to a file the caller names, to standard output, or by default
// into the printer's spool directory, behind 16-bit job handles.
//
// A job in a file is written under a temporary name in the same folder and becomes a finished job
// only at CloseJob, after its data is on disk: the file is synced, renamed into place and the
// folder synced. A deleted job, a failed one, and a process that dies leave no file that looks
// finished; at most a ".tarken-job-XXXXXXXX.partial" file, which is never a finished job and which
// the next job opened in that folder removes (a live job holds a lock on its own; see
// platform/partial_job_files.h). A full disk or an unwritable place fails the job; it is never
// reported as printed. Standard output, a device, a FIFO and a socket are written in place and
// not synced: as with any filter, what happens to the bytes then is up to whoever opened them.
//
// The spooler copies a job's bytes once at most: bytes that lie in a buffer lent with
// LendSpoolBuffer are written straight from there, gathered into one write per loan.
//
// Job handles are positive int16 values; 0 is a failed open. Errors are negative: SP_ERROR, or
// SP_OUTOFDISK and SP_OUTOFMEMORY where the cause is known. Once a job has failed, every later call
// on it returns its error until CloseJob or DeleteJob ends it. LastSpoolError says why.
//
// Jobs carry the job password, so the spool directory is created readable by its owner only and
// every new job file is created with mode 0600. Like the rest of the platform the spooler is used
// from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

inline constexpr int16_t SP_ERROR = -1;
inline constexpr int16_t SP_OUTOFDISK = -4;
inline constexpr int16_t SP_OUTOFMEMORY = -5;

// Opens a job and returns its handle, or 0 when it cannot be opened (see LastSpoolError).
// `output`:
//   - null or empty: a new job in the spool directory (SetSpoolDirectory). Its file name is made
//     from the time (UTC), the process id, a sequence number and the title reduced to letters,
//     digits, '.', '_' and '-' (64 at most), for example "20250131-142233-4711-1-Report.ps"; the
//     title can never change the folder. A name already taken gets a number ("...-2.ps").
//   - "-": standard output, written in place.
//   - an existing device, FIFO or socket, /dev/stdout among them: written in place.
//   - any other path: a file, replaced by the finished job at CloseJob; a file it replaces keeps
//     its permissions (set-ID and sticky bits aside) and, where the process may give them, its
//     owner and group; a new one has mode 0600. A symbolic link is followed to the path it names,
//     which is then treated the same way; the link itself stays.
//   A symbolic link on the way (in the output's path or the spool directory's) that another user
//   made in a shared sticky folder is never followed: the job fails (platform/link_target.h).
// The device context is not used.
TARKEN_EXPORT int16_t OpenJob(const char* output, const char* title, HDC dc);
// Counts a page of the job. 1, or the job's error (SP_ERROR for an unknown job).
TARKEN_EXPORT int16_t StartSpoolPage(int16_t job);
// Ends a page of the job. 1, or the job's error (SP_ERROR for an unknown job).
TARKEN_EXPORT int16_t EndSpoolPage(int16_t job);
// Appends the bytes to the job. Returns, on success, the byte count clamped to 32767 (so a result
// of 0 or more means all `length` bytes were taken; a caller that writes at most 32767 bytes at a
// time gets exactly its length back), or a negative error: SP_OUTOFDISK for a full disk or quota,
// SP_OUTOFMEMORY when no buffer could be had, SP_ERROR for any other failure. A failed write fails
// the job.
TARKEN_EXPORT int16_t WriteSpool(int16_t job, const void* data, uint16_t length);
// Finishes the job and ends its handle: the rest of the data is written, and a file job is synced
// and renamed into place. 1 on success; a negative error on any failure, and then no finished file
// of this job exists.
TARKEN_EXPORT int16_t CloseJob(int16_t job);
// Abandons the job and ends its handle; a file job's temporary file is removed, and bytes not yet
// written to a stream are dropped. The flags are not used. 1, or SP_ERROR for an unknown job.
TARKEN_EXPORT int16_t DeleteJob(int16_t job, uint16_t flags);

namespace platform {

// Lends the caller's buffer to the spooler: until ReturnSpoolBuffer, WriteSpool keeps the bytes
// that lie inside it where they are, instead of copying them, and writes them later straight from
// there together with the bytes around them. ReturnSpoolBuffer writes out what every job still
// holds of the buffer (a failure fails that job, as a failed WriteSpool would, and shows at its
// next call) and ends the loan; call it before the buffer changes or is freed. A job deleted in
// the meantime writes nothing more. One buffer is lent at a time.
TARKEN_API void LendSpoolBuffer(const void* buffer, std::size_t size);
TARKEN_API void ReturnSpoolBuffer();

// Sets the folder of jobs opened without an output: the printer's spool directory, under the
// store's folder. It is created (with any missing parents) with mode 0700 when a job first needs it.
TARKEN_API void SetSpoolDirectory(const std::string& folder);

// Makes the open job's finished file private (mode 0600) also where it replaces a file with other
// permissions; jobs that are not files are left as they are. False for an unknown job.
TARKEN_API bool KeepJobPrivate(int16_t job);

// Makes the open job's finished file, where it is a new file, readable as any file the process
// writes (0666 less the file mask) instead of private; a job that replaces a file keeps that
// file's permissions, and jobs that are not files are left as they are. False for an unknown job.
TARKEN_API bool MakeJobReadableAsAnyFile(int16_t job);

// The cause of the last failure, for example "No space left on device: /path/job.ps".
TARKEN_API std::string LastSpoolError();

// Where the open job's finished file goes ("-" for standard output); empty for an unknown job.
TARKEN_API std::string JobOutputPath(int16_t job);

// The last job that CloseJob finished: where it went, its pages and its bytes, and how. The caller that only
// holds a wrapped job learns from it where the job went.
struct SpooledJob {
  std::string path;
  unsigned pages = 0;
  uint64_t bytes = 0;
  bool in_place = false;  // written into standard output, a device, a FIFO or a socket, not a file
};
TARKEN_API SpooledJob LastSpooledJob();

}  // namespace platform
