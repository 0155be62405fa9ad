// The file a spool job writes, and the operating-system calls behind it. Bytes are gathered in a
// 1 MiB buffer and written in whole blocks, so the cost of a job does not depend on how small the
// caller's pieces are, and memory stays at one buffer per job whatever the document's size.
//
// A file job is written under a temporary name beside its final one (".tarken-job-XXXXXXXX.partial",
// mode 0600) and only Commit, after the data is written and synced, renames it into place and syncs
// the folder. A partial file is therefore never a finished job: a job that is abandoned or fails
// loses its temporary file, and a process that dies leaves at most a partial one.
//
// A stream job (standard output, or an existing device or FIFO) is written in place; nothing can
// be taken back once it has left the buffer.
//
// Every failure is an error number (errno value) and is sticky: once a write, sync or rename has
// failed, every later Write and Commit returns that error and the job can only be discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

namespace platform {

class SpoolFile {
 public:
  // What Commit does when the final name already exists.
  enum class Publish {
    kReplace,     // a file the caller named: the finished job replaces it
    kKeepOthers,  // a job in the spool directory: it takes a numbered name beside the other file
  };

  // Opens a temporary file in `folder` for a job to be published there as `final_name`. Returns
  // null and sets `error` when the folder cannot take the file.
  static std::unique_ptr<SpoolFile> CreateTemporary(const std::string& folder,
                                                    const std::string& final_name, Publish publish,
                                                    int& error);
  // Opens an existing device or FIFO for writing in place.
  static std::unique_ptr<SpoolFile> OpenStream(const std::string& path, int& error);
  // The process's standard output; it is never closed.
  static std::unique_ptr<SpoolFile> StandardOutput();

  // An unfinished file job is removed here; buffered bytes of a stream are dropped.
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Takes the bytes into the buffer, writing out each full block. Returns 0 or the error.
  int Write(const void* data, std::size_t length);
  // Writes out the buffer and makes the job final: a file job is synced, renamed into place and its
  // folder synced; a stream is synced when it is a regular file and closed when it was opened here.
  // Returns 0 or the error; after an error no file under the final name comes from this job.
  int Commit();

  // The job's error, 0 while it has not failed.
  int failure() const { return failure_; }
  // Where the finished job goes ("-" for standard output); after Commit, where it went.
  const std::string& path() const { return path_; }
  // Bytes taken by Write so far.
  uint64_t bytes() const { return bytes_; }

 private:
  SpoolFile(int fd, bool owns_fd, std::string path);

  int Fail(int error);
  int Flush();
  int CommitFile();
  int CommitStream();
  int MoveIntoPlace();

  int fd_ = -1;
  bool owns_fd_ = false;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
  uint64_t bytes_ = 0;
  int failure_ = 0;

  // File jobs only: the folder, the temporary name while it exists, the final name and its rule.
  int folder_fd_ = -1;
  std::string folder_;
  std::string temporary_name_;
  std::string final_name_;
  Publish publish_ = Publish::kReplace;
};

namespace testing {

// Makes the next write of job data to its file fail with that error number (ENOSPC, EIO, ...), as a
// full disk or a failing device would.
TARKEN_API void FailNextSpoolWrite(int error_number);
// Makes the next sync of a job file fail with that error number.
TARKEN_API void FailNextSpoolSync(int error_number);
// Makes the next `count` allocations of a job's buffer fail, as a machine out of memory would.
TARKEN_API void FailNextSpoolBuffers(unsigned count);

}  // namespace testing
}  // namespace platform
