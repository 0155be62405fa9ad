// SPDX-License-Identifier: Apache-2.0
#include "platform/spooler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "platform/handle_table.h"
#include "platform/link_target.h"
#include "platform/single_thread.h"
#include "platform/spool_file.h"
#include "platform/spool_sink.h"

namespace {

// The table hands out 0x8001 to 0xFFFF; a job's handle is the table's less 0x8000, so that every
// job handle is a positive int16.
constexpr uint16_t kFirstTableHandle = 0x8001;
constexpr uint16_t kJobHandleOffset = 0x8000;
constexpr std::size_t kLongestTitle = 64;
constexpr mode_t kSpoolDirectoryMode = 0700;

struct ErrorCodeEntry {
  int error_number;
  int16_t code;
};
constexpr ErrorCodeEntry kErrorCodes[] = {
    {ENOSPC, SP_OUTOFDISK},
    {EDQUOT, SP_OUTOFDISK},
    {ENOMEM, SP_OUTOFMEMORY},
};

struct Job {
  std::unique_ptr<platform::SpoolFile> file;
  unsigned pages = 0;
};

platform::HandleTable<Job>& Jobs() {
  static platform::HandleTable<Job> jobs(kFirstTableHandle);
  return jobs;
}

// The caller's buffer that WriteSpool writes from in place, while it is lent.
struct Loan {
  uintptr_t begin = 0;
  std::size_t size = 0;

  bool Holds(const void* data, std::size_t length) const {
    const auto at = reinterpret_cast<uintptr_t>(data);
    return size > 0 && at >= begin && at - begin <= size && length <= size - (at - begin);
  }
};

Loan loan;
std::string spool_directory;
std::string last_error;
platform::SpooledJob last_spooled;
unsigned job_sequence = 0;
std::map<std::string, platform::SpoolSink*> routes;

Job* FindJob(int16_t job) {
  platform::AssertPlatformThread();
  if (job <= 0) return nullptr;
  return Jobs().Find(static_cast<uint16_t>(job + kJobHandleOffset));
}

int16_t ErrorCode(int error_number) {
  for (const auto& entry : kErrorCodes) {
    if (entry.error_number == error_number) return entry.code;
  }
  return SP_ERROR;
}

int16_t RecordFailure(int error_number, const std::string& path) {
  last_error = std::generic_category().message(error_number) + ": " + path;
  return ErrorCode(error_number);
}

// An entry of another user in a shared sticky folder (link_target.h) is never followed or used.
void RecordPlanted(const platform::PlantedEntry& entry) {
  last_error = "Permission denied: " + platform::DescribePlantedEntry(entry);
}
void RecordRefusedLink(const std::string& link) { RecordPlanted({link, S_IFLNK}); }

// A job's failure as its result, recorded as the last error.
int16_t JobFailure(const Job& job) { return RecordFailure(job.file->failure(), job.file->path()); }

// Creates the folder and its missing parents, each with mode 0700.
int MakeFolders(const std::string& folder) {
  std::string made;
  for (const auto& part : std::filesystem::path(folder)) {
    made = (std::filesystem::path(made) / part).string();
    if (::mkdir(made.c_str(), kSpoolDirectoryMode) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// The title as part of a file name: letters, digits, '.', '_' and '-'; every other byte (a '/', a
// control character, any non-ASCII byte) becomes '_'. The name starts with the time, so a title
// that starts with '.' or holds ".." still names a plain file in the folder.
std::string SafeTitle(const char* title) {
  std::string safe;
  for (const char* c = title; c != nullptr && *c != '\0' && safe.size() < kLongestTitle; ++c) {
    const char byte = *c;
    const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                      byte == '.' || byte == '_' || byte == '-';
    safe += kept ? byte : '_';
  }
  return safe;
}

std::string JobFileName(const char* title) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string name = std::string(stamp) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++job_sequence);
  const std::string safe_title = SafeTitle(title);
  if (!safe_title.empty()) name += "-" + safe_title;
  // A title that is a document's file name already ends in the job's extension.
  const bool has_extension = name.size() >= 3 && name.compare(name.size() - 3, 3, ".ps") == 0;
  return has_extension ? name : name + ".ps";
}

std::unique_ptr<platform::SpoolFile> OpenInSpoolDirectory(const char* title) {
  if (spool_directory.empty()) {
    last_error = "No spool directory is set";
    return nullptr;
  }
  // The folder holds the user's jobs: none goes into a folder that another user planted, nor
  // through a link of theirs.
  if (const auto planted = platform::FindPlantedEntry(spool_directory)) {
    RecordPlanted(*planted);
    return nullptr;
  }
  int error = MakeFolders(spool_directory);
  std::unique_ptr<platform::SpoolFile> file;
  if (error == 0) {
    // What was planted while the folders were made is refused as well.
    if (const auto planted = platform::FindPlantedEntry(spool_directory)) {
      RecordPlanted(*planted);
      return nullptr;
    }
    file = platform::SpoolFile::CreateTemporary(spool_directory, JobFileName(title),
                                                platform::SpoolFile::Publish::kKeepOthers, nullptr, error);
  }
  if (file == nullptr) RecordFailure(error, spool_directory);
  return file;
}

// A job that replaces the regular file at `target`, or makes it new, keeping the permissions and
// owner of the file it replaces.
std::unique_ptr<platform::SpoolFile> OpenReplacing(const std::string& target, int& error) {
  const std::filesystem::path path(target);
  if (!path.has_filename()) {
    error = EISDIR;
    return nullptr;
  }
  struct stat status {};
  const bool replaces = ::stat(target.c_str(), &status) == 0;
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  return platform::SpoolFile::CreateTemporary(folder, path.filename().string(), platform::SpoolFile::Publish::kReplace,
                                              replaces ? &status : nullptr, error);
}

// A named output. Only a regular file, or a path where nothing is yet, is replaced by the finished
// job, and a symbolic link is followed to the file it names; anything else there (a device, a FIFO,
// a socket, /dev/stdout) is not the job's to replace and is written in place.
std::unique_ptr<platform::SpoolFile> OpenNamedOutput(const std::string& output) {
  int error = 0;
  std::string refused;
  if (!platform::LinksMayBeFollowed(output, refused)) {
    RecordRefusedLink(refused);
    return nullptr;
  }
  std::unique_ptr<platform::SpoolFile> file;
  struct stat status {};
  if (::stat(output.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) {
      error = EISDIR;
    } else {
      file = platform::SpoolFile::OpenStream(output, error);
    }
  } else {
    const std::string target = platform::FollowSymbolicLinks(output, error, refused);
    if (!refused.empty()) {
      RecordRefusedLink(refused);
      return nullptr;
    }
    if (!target.empty()) file = OpenReplacing(target, error);
  }
  if (file == nullptr) RecordFailure(error, output);
  return file;
}

}  // namespace

int16_t OpenJob(const char* output, const char* title, HDC) {
  platform::AssertPlatformThread();
  auto job = std::make_unique<Job>();
  const auto route = output == nullptr ? routes.end() : routes.find(output);
  if (route != routes.end()) {
    int error = 0;
    job->file = platform::SpoolFile::OpenSink(*route->second, route->first, error);
    if (job->file == nullptr) RecordFailure(error, route->first);
  } else if (output == nullptr || *output == '\0') {
    job->file = OpenInSpoolDirectory(title);
  } else if (std::strcmp(output, "-") == 0) {
    job->file = platform::SpoolFile::StandardOutput();
  } else {
    job->file = OpenNamedOutput(output);
  }
  if (job->file == nullptr) return 0;
  const uint16_t handle = Jobs().Add(std::move(job));
  if (handle == 0) {
    last_error = "Too many open spool jobs";
    return 0;
  }
  return static_cast<int16_t>(handle - kJobHandleOffset);
}

int16_t StartSpoolPage(int16_t handle) {
  Job* job = FindJob(handle);
  if (job == nullptr) return SP_ERROR;
  if (job->file->failure() != 0) return JobFailure(*job);
  ++job->pages;
  return 1;
}

int16_t EndSpoolPage(int16_t handle) {
  Job* job = FindJob(handle);
  if (job == nullptr) return SP_ERROR;
  if (job->file->failure() != 0) return JobFailure(*job);
  return 1;
}

int16_t WriteSpool(int16_t handle, const void* data, uint16_t length) {
  Job* job = FindJob(handle);
  if (job == nullptr) return SP_ERROR;
  const auto bytes =
      loan.Holds(data, length) ? platform::SpoolFile::Bytes::kLent : platform::SpoolFile::Bytes::kTransient;
  if (job->file->Write(data, length, bytes) != 0) return JobFailure(*job);
  return static_cast<int16_t>(std::min<uint16_t>(length, INT16_MAX));
}

int16_t CloseJob(int16_t handle) {
  Job* job = FindJob(handle);
  if (job == nullptr) return SP_ERROR;
  const int16_t result = job->file->Commit() == 0 ? 1 : JobFailure(*job);
  if (result > 0) last_spooled = {job->file->path(), job->pages, job->file->bytes(), job->file->in_place()};
  // Ending the job removes its temporary file when it was not renamed into place.
  Jobs().Remove(static_cast<uint16_t>(handle + kJobHandleOffset));
  return result;
}

int16_t DeleteJob(int16_t handle, uint16_t) {
  if (FindJob(handle) == nullptr) return SP_ERROR;
  Jobs().Remove(static_cast<uint16_t>(handle + kJobHandleOffset));
  return 1;
}

namespace platform {

void LendSpoolBuffer(const void* buffer, std::size_t size) {
  AssertPlatformThread();
  assert(loan.size == 0 && "one buffer is lent at a time");
  loan = {reinterpret_cast<uintptr_t>(buffer), size};
}

void ReturnSpoolBuffer() {
  AssertPlatformThread();
  Jobs().ForEach([](uint16_t, Job& job) {
    if (job.file->holds_lent_bytes()) job.file->Flush();
  });
  loan = {};
}

SpoolSink::~SpoolSink() = default;

void RouteSpoolOutput(const std::string& output, SpoolSink* sink) {
  AssertPlatformThread();
  if (sink == nullptr) {
    routes.erase(output);
  } else {
    routes[output] = sink;
  }
}

void SetSpoolDirectory(const std::string& folder) {
  AssertPlatformThread();
  spool_directory = folder;
}

std::string LastSpoolError() { return last_error; }

std::string JobOutputPath(int16_t handle) {
  const Job* job = FindJob(handle);
  return job == nullptr ? std::string() : job->file->path();
}

bool KeepJobPrivate(int16_t handle) {
  Job* job = FindJob(handle);
  if (job == nullptr) return false;
  job->file->KeepPrivate();
  return true;
}

bool MakeJobReadableAsAnyFile(int16_t handle) {
  Job* job = FindJob(handle);
  if (job == nullptr) return false;
  job->file->MakeReadableAsAnyFile();
  return true;
}

SpooledJob LastSpooledJob() { return last_spooled; }

}  // namespace platform
