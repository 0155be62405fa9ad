// SPDX-License-Identifier: Apache-2.0
#include "cups/filter_job_documents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/posix_io.h"

namespace tarken::cups {
namespace {

// ClaimJobTicket names new marks with this prefix and RemoveOldMarks picks files to delete by it,
// so the two must keep sharing it.
constexpr std::string_view kMarkPrefix = "tarken-ticket-";
constexpr std::string_view kUuidPrefix = "urn:uuid:";

// The first option of that name wins, and a missing one reads the same as an empty one. The result
// points into `options`, which must outlive it.
std::string_view OptionValue(const std::vector<JobOption>& options, std::string_view name) {
  for (const JobOption& option : options) {
    if (option.name == name) return option.value;
  }
  return {};
}

// The characters of `text` that may stand in a file name here: `allowed` ones only, so that no
// value of a job's options can reach another folder or name another file.
std::string Only(std::string_view text, std::string_view allowed) {
  std::string kept;
  for (const char c : text) {
    if (allowed.find(c) != std::string_view::npos) kept += c;
  }
  return kept;
}

// Removes the marks of earlier jobs that are older than their lifetime.
void RemoveOldMarks(const std::string& folder) {
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return;
  const int folder_fd = ::dirfd(entries);
  const std::time_t oldest = std::time(nullptr) - kMarkLifetimeSeconds;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    struct stat status {};
    // A symbolic link is examined itself, not its target, so the regular-file test below leaves it
    // alone.
    if (!name.starts_with(kMarkPrefix) || ::fstatat(folder_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISREG(status.st_mode) && status.st_mtime < oldest) ::unlinkat(folder_fd, entry->d_name, 0);
  }
  ::closedir(entries);
}

}  // namespace

DocumentClaim ClaimJobTicket(const std::vector<JobOption>& options, const char* temporary_folder) {
  std::string_view uuid = OptionValue(options, "job-uuid");
  // The prefix must go before the filtering: its final "d" is a hex digit, so "urn:uuid:12ab"
  // would otherwise become "d12ab".
  if (uuid.starts_with(kUuidPrefix)) uuid.remove_prefix(kUuidPrefix.size());
  const std::string job = Only(uuid, "0123456789abcdefABCDEF-");
  const std::string started = Only(OptionValue(options, "time-at-processing"), "0123456789");
  // The time tells a rerun from the run before it, and the UUID tells apart jobs started in the
  // same second.
  if (temporary_folder == nullptr || *temporary_folder == '\0' || job.empty() || started.empty()) return {};
  const std::string mark = platform::JoinPath(temporary_folder, std::string(kMarkPrefix) + job + "-" + started);
  // O_EXCL checks and creates in one step, so two filters cannot both claim the mark. The file
  // stays empty and outlives its descriptor; its name alone carries the claim.
  const platform::FileDescriptor made(::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (made.get() >= 0) {
    RemoveOldMarks(temporary_folder);
    return {};
  }
  if (errno == EEXIST) return {JobDocument::kLater, {}};
  return {JobDocument::kFirst,
          "cannot mark the job's first document in " + std::string(temporary_folder) + ": " + std::strerror(errno)};
}

}  // namespace tarken::cups
