// SPDX-License-Identifier: Apache-2.0
#include "chain/chain_counter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/module.h"
#include "platform/spooler.h"

namespace {

constexpr HINSTANCE kLargestLoadError = 32;
constexpr int16_t kUnknownJob = -1;
constexpr int16_t kLargestJobValue = INT16_MAX;
constexpr const char* kLogVariable = "TARKEN_CHAIN_COUNTER_LOG";

// The stage a job is passed on to: a chained library with its entry points, or the platform
// spooler (`library` 0), whose functions take the job value as a signed 16-bit number.
struct NextStage {
  HMODULE library = 0;
  SpoolJobProc start_page = [](WORD job) { return StartSpoolPage(static_cast<int16_t>(job)); };
  SpoolJobProc end_page = [](WORD job) { return EndSpoolPage(static_cast<int16_t>(job)); };
  SpoolWriteProc write = [](WORD job, const void* data, WORD length) {
    return WriteSpool(static_cast<int16_t>(job), data, length);
  };
  SpoolJobProc close_job = [](WORD job) { return CloseJob(static_cast<int16_t>(job)); };
  SpoolDeleteJobProc delete_job = [](WORD job, WORD flags) { return DeleteJob(static_cast<int16_t>(job), flags); };
};

struct CountedJob {
  NextStage next;
  WORD next_job = 0;
  std::string title;
  unsigned pages = 0;
  uint64_t bytes = 0;
};

std::map<WORD, CountedJob>& Jobs() {
  static std::map<WORD, CountedJob> jobs;
  return jobs;
}

WORD last_job_value = 0;

// A job value of 1 to 32767 that no open job holds, 0 when all are taken.
WORD NewJobValue() {
  for (int tried = 0; tried < kLargestJobValue; ++tried) {
    last_job_value = last_job_value == kLargestJobValue ? WORD{1} : static_cast<WORD>(last_job_value + 1);
    if (!Jobs().contains(last_job_value)) return last_job_value;
  }
  return 0;
}

template <typename Proc>
Proc Lookup(HMODULE library, const char* name) {
  return reinterpret_cast<Proc>(GetProcAddress(library, name));
}

// Opens the job on the library that the chain record names; 0 (and nothing held) when the library
// does not load, lacks an entry point or refuses the job.
WORD OpenOnLibrary(const char* output, const char* title, HDC dc, WORD count, const SpoolChainEntry* chain,
                   NextStage& next) {
  if (chain == nullptr) return 0;
  const HMODULE library = LoadLibrary(chain->LibraryFile);
  if (library <= kLargestLoadError) return 0;
  const auto open_job = Lookup<SpoolOpenJobProc>(library, kChainedOpenJob);
  const NextStage found{library,
                        Lookup<SpoolJobProc>(library, kChainedStartSpoolPage),
                        Lookup<SpoolJobProc>(library, kChainedEndSpoolPage),
                        Lookup<SpoolWriteProc>(library, kChainedWriteSpool),
                        Lookup<SpoolJobProc>(library, kChainedCloseJob),
                        Lookup<SpoolDeleteJobProc>(library, kChainedDeleteJob)};
  const bool complete =
      open_job && found.start_page && found.end_page && found.write && found.close_job && found.delete_job;
  const int16_t job = complete ? open_job(output, title, dc, count, chain + 1) : int16_t{0};
  if (job == 0) {
    FreeLibrary(library);
    return 0;
  }
  next = found;
  return static_cast<WORD>(job);
}

CountedJob* FindJob(WORD job) {
  const auto found = Jobs().find(job);
  return found == Jobs().end() ? nullptr : &found->second;
}

// The title as it goes into the one-line report: control characters become spaces.
std::string ReportedTitle(const std::string& title) {
  std::string shown = title;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return shown;
}

void Report(const CountedJob& job) {
  const std::string line = "tarken-chain-counter: " + ReportedTitle(job.title) + ": " + std::to_string(job.pages) +
                           " pages, " + std::to_string(job.bytes) + " bytes\n";
  const char* log = std::getenv(kLogVariable);
  const bool to_file = log != nullptr && *log != '\0';
  const int fd = to_file ? ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : STDERR_FILENO;
  if (fd < 0) return;
  // One write, so that the lines of jobs closed by several processes do not mix.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  if (to_file) ::close(fd);
}

// Ends the job's entry and releases its library.
void Forget(WORD job) {
  const auto found = Jobs().find(job);
  if (found->second.next.library != 0) FreeLibrary(found->second.next.library);
  Jobs().erase(found);
}

}  // namespace

int16_t OEMOpenJob(const char* output, const char* title, HDC dc, WORD count, const SpoolChainEntry* chain) {
  CountedJob job;
  job.title = title == nullptr ? "" : title;
  job.next_job = count > 1 ? OpenOnLibrary(output, title, dc, static_cast<WORD>(count - 1), chain, job.next)
                           : static_cast<WORD>(OpenJob(output, title, dc));
  if (job.next_job == 0) return 0;
  const WORD value = NewJobValue();
  if (value == 0) {
    job.next.delete_job(job.next_job, 0);
    if (job.next.library != 0) FreeLibrary(job.next.library);
    return 0;
  }
  Jobs().emplace(value, std::move(job));
  return static_cast<int16_t>(value);
}

int16_t OEMStartSpoolPage(WORD handle) {
  CountedJob* job = FindJob(handle);
  if (job == nullptr) return kUnknownJob;
  const int16_t result = job->next.start_page(job->next_job);
  if (result > 0) ++job->pages;
  return result;
}

int16_t OEMEndSpoolPage(WORD handle) {
  CountedJob* job = FindJob(handle);
  return job == nullptr ? kUnknownJob : job->next.end_page(job->next_job);
}

int16_t OEMWriteSpool(WORD handle, const void* data, WORD length) {
  CountedJob* job = FindJob(handle);
  if (job == nullptr) return kUnknownJob;
  const int16_t result = job->next.write(job->next_job, data, length);
  if (result >= 0) job->bytes += length;
  return result;
}

int16_t OEMCloseJob(WORD handle) {
  CountedJob* job = FindJob(handle);
  if (job == nullptr) return kUnknownJob;
  const int16_t result = job->next.close_job(job->next_job);
  if (result > 0) Report(*job);
  Forget(handle);
  return result;
}

int16_t OEMDeleteJob(WORD handle, WORD flags) {
  CountedJob* job = FindJob(handle);
  if (job == nullptr) return kUnknownJob;
  const int16_t result = job->next.delete_job(job->next_job, flags);
  Forget(handle);
  return result;
}
