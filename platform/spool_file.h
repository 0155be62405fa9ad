// SPDX-License-Identifier: Apache-2.0
// The file a spool job writes, and the operating-system calls behind it.
//
// Each byte is copied once in user space at most, and the bytes that the caller lends are not
// copied at all: Write keeps a list of pending pieces, which point either straight into the
// caller's memory (Bytes::kLent, valid until the next Flush) or into the job's 128 KiB gather
// buffer (Bytes::kTransient, copied there at once), and writes them out together, in writev calls
// of at most 1 MiB, when the gather buffer or the list is full, at Flush and at Commit. Memory
// stays at one gather buffer per job, allocated when the first transient bytes come, whatever the
// document's size.
//
// A file job is written under a temporary name beside its final one (a partial job file, see
// platform/partial_job_files.h: mode 0600, locked while the job lives) and only Commit, after the
// data is written and synced, renames it into place and syncs the folder; the file is closed, and
// its lock dropped, only after the rename, so no other job's sweep can take it in between. A partial file is
// therefore never a finished job: a job that is abandoned or fails loses its temporary file, and a
// process that dies leaves at most a partial one, which the next job in that folder removes.
// While it is written, the disk is set writing each window of kWriteBackWindow bytes
// (sync_file_range), so that the final sync has little left to wait for.
//
// A stream job (standard output, or an existing device, FIFO or socket) is written in place and
// never synced: like any filter's output, its file belongs to whoever opened it. Nothing can be
// taken back once it has been written. A sink job (spool_sink.h) is written into its sink piece by
// piece, finished by Commit and abandoned when it ends unfinished.
//
// Every failure is an error number (errno value) and is sticky: once a write, sync or rename has
// failed, every later Write, Flush and Commit returns that error and the job can only be discarded.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_io.h"
#include "platform/spool_sink.h"
#include "platform/types.h"

namespace platform {

class SpoolFile {
 public:
  // What Commit does when the final name already exists.
  enum class Publish {
    kReplace,     // a file the caller named: the finished job replaces it
    kKeepOthers,  // a job in the spool directory: it takes a numbered name beside the other file
  };

  // How long the bytes given to Write stay valid.
  enum class Bytes {
    kTransient,  // only during the call: they are copied
    kLent,       // until the next Flush (or Commit): they are written from where they are
  };

  static constexpr std::size_t kGatherBufferSize = 128 * 1024;
  static constexpr uint64_t kWriteBackWindow = 2u << 20;

  // Opens a temporary file in `folder` for a job to be published there as `final_name`, and first
  // removes the folder's abandoned partial job files. A job that replaces a file (`replaced`, its
  // status) takes its permissions, without the set-ID and sticky bits, and as far as the process
  // may give them its owner and group; a new one has mode 0600. Returns null and sets `error`
  // when the folder cannot take the file.
  static std::unique_ptr<SpoolFile> CreateTemporary(const std::string& folder, const std::string& final_name,
                                                    Publish publish, const struct stat* replaced, int& error);
  // Opens an existing device, FIFO or socket for writing in place.
  static std::unique_ptr<SpoolFile> OpenStream(const std::string& path, int& error);
  // The process's standard output; it is never closed.
  static std::unique_ptr<SpoolFile> StandardOutput();
  // Opens the job on the sink, named `path`. Returns null and sets `error` when the sink refuses.
  static std::unique_ptr<SpoolFile> OpenSink(SpoolSink& sink, const std::string& path, int& error);

  // A file job finishes with mode 0600 even where it replaces a file with wider permissions: for
  // output that holds a secret, which must never stand under its final name readable by others.
  void KeepPrivate() { final_mode_ = 0600; }
  // A new file job finishes readable as the process's file mask allows (0666 less the mask), as a
  // file that any program writes: for output that holds no secret and that others must read, such
  // as a printer description that the print service's own user reads. A job that replaces a file
  // keeps taking that file's permissions.
  void MakeReadableAsAnyFile();

  // An unfinished file job is removed here, an unfinished sink job abandoned; pending bytes of a
  // stream are dropped.
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Takes the bytes as pending, writing out what is pending when there is no room for them.
  // Returns 0 or the error.
  int Write(const void* data, std::size_t length, Bytes bytes);
  // Writes out everything pending. Returns 0 or the error.
  int Flush();
  // Writes out everything pending and makes the job final: a file job is synced, renamed into
  // place and its folder synced; a stream is closed when it was opened here. Returns 0 or the
  // error; after an error no file under the final name comes from this job.
  int Commit();

  // Whether the job is written in place (a stream), not as a file of its own.
  bool in_place() const { return folder_fd_.get() < 0; }
  // Whether pending bytes point into the caller's memory.
  bool holds_lent_bytes() const { return holds_lent_bytes_; }
  // The job's error, 0 while it has not failed.
  int failure() const { return failure_; }
  // Where the finished job goes ("-" for standard output); after Commit, where it went.
  const std::string& path() const { return path_; }
  // Bytes taken by Write so far.
  uint64_t bytes() const { return bytes_; }

 private:
  SpoolFile(FileDescriptor owned_fd, std::string path);

  int Fail(int error);
  int Append(const char* data, std::size_t length);
  int CopyIn(const char* data, std::size_t length);
  void StartWriteBack();
  int CommitFile();
  int CommitStream();
  int CommitSink();
  int CloseOwned();
  int WriteToSink();
  int MoveIntoPlace();

  // The descriptor written: owned_fd_'s, or standard output, which the job never closes.
  FileDescriptor owned_fd_;
  int fd_ = -1;
  std::string path_;
  uint64_t bytes_ = 0;
  int failure_ = 0;

  // What is pending, in order; the pieces of transient bytes point into the gather buffer.
  std::vector<iovec> pending_;
  std::unique_ptr<char[]> gather_;
  std::size_t gathered_ = 0;
  bool holds_lent_bytes_ = false;

  // File jobs only: the folder, the temporary name while it exists, the final name, its rule, what
  // it takes from the file it replaces, and how far the data is written out and set writing to
  // disk.
  FileDescriptor folder_fd_;
  std::string folder_;
  std::string temporary_name_;
  std::string final_name_;
  Publish publish_ = Publish::kReplace;
  bool replaces_ = false;
  mode_t final_mode_ = 0600;
  uid_t final_owner_ = 0;
  gid_t final_group_ = 0;
  uint64_t written_ = 0;
  uint64_t write_back_from_ = 0;

  // Sink jobs only: the sink, and whether it has finished the job.
  SpoolSink* sink_ = nullptr;
  bool finished_ = false;
};

namespace testing {

// Makes the next write of job data to its file fail with that error number (ENOSPC, EIO, ...), as a
// full disk or a failing device would.
TARKEN_API void FailNextSpoolWrite(int error_number);
// Makes the next sync of a job file fail with that error number.
TARKEN_API void FailNextSpoolSync(int error_number);
// Makes the next `count` allocations of a job's gather buffer fail, as a machine out of memory
// would.
TARKEN_API void FailNextSpoolBuffers(unsigned count);

}  // namespace testing
}  // namespace platform
