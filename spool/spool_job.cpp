// SPDX-License-Identifier: Apache-2.0
// The six spool exports: each wraps the job in the plug-in's job block and passes the call on to
// the chained spool library, when the job has one, or to the platform spooler.
#include "spool/spool_job.h"

#include <cstddef>
#include <cstring>

#include "abi/oem_exports.h"
#include "platform/global_memory.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "platform/spooler.h"

namespace {

constexpr UINT kJobMemory = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;
constexpr int16_t kUnusableJob = -1;
constexpr HINSTANCE kLargestLoadError = 32;

// The chained library's entry points in the order the open looks them up, with the field each fills.
struct EntryLookup {
  const char* name;
  std::size_t field_offset;
};

constexpr EntryLookup kEntryLookups[] = {
    {kChainedOpenJob, offsetof(SpoolJob, NextOpenJob)},
    {kChainedStartSpoolPage, offsetof(SpoolJob, NextStartSpoolPage)},
    {kChainedEndSpoolPage, offsetof(SpoolJob, NextEndSpoolPage)},
    {kChainedWriteSpool, offsetof(SpoolJob, NextWriteSpool)},
    {kChainedDeleteJob, offsetof(SpoolJob, NextDeleteJob)},
    {kChainedCloseJob, offsetof(SpoolJob, NextCloseJob)},
};

using ResolvedJob = platform::LockedBlock<SpoolJob>;

// Loads the library that the chain record names and looks up its six entry points. True when the
// job can go through it, with the library kept in the block; otherwise the library (if it loaded)
// is released again, so that the open fails instead of opening a job on a stage that is not there.
bool LoadChainedStage(SpoolJob& job, const SpoolChainEntry* chain) {
  if (chain == nullptr) return false;
  const HMODULE library = LoadLibrary(chain->LibraryFile);
  if (library <= kLargestLoadError) return false;
  bool all_found = true;
  for (const EntryLookup& lookup : kEntryLookups) {
    const FARPROC address = GetProcAddress(library, lookup.name);
    std::memcpy(reinterpret_cast<char*>(&job) + lookup.field_offset, &address, sizeof address);
    all_found = all_found && address != nullptr;
  }
  if (all_found) {
    job.NextLibrary = library;
    return true;
  }
  FreeLibrary(library);
  return false;
}

// A page or data call: passed on with the next stage's job value, or -1 for an unusable handle.
template <typename Call>
int16_t PassOn(WORD handle, Call call) {
  const ResolvedJob job(handle);
  if (!job || job->Job == 0) return kUnusableJob;
  return call(*job.get());
}

// An ending call: passed on as PassOn does, and then the library and the block are released, also
// when the block's job value is 0. A handle that does not resolve is left alone.
template <typename Call>
int16_t EndJob(WORD handle, Call call) {
  int16_t result = kUnusableJob;
  {
    const ResolvedJob job(handle);
    if (!job) return kUnusableJob;
    if (job->Job != 0) result = call(*job.get());
    if (job->NextLibrary != 0) FreeLibrary(job->NextLibrary);
  }
  GlobalFree(handle);
  return result;
}

WORD NextJob(const SpoolJob& job) { return static_cast<WORD>(job.Job); }

}  // namespace

int16_t OEMOPENJOB(const char* output, const char* title, HDC dc, WORD count, const SpoolChainEntry* chain) {
  const HGLOBAL handle = GlobalAlloc(kJobMemory, sizeof(SpoolJob));
  if (handle == 0) return kUnusableJob;
  auto* job = static_cast<SpoolJob*>(GlobalLock(handle));
  if (job == nullptr) {
    GlobalFree(handle);
    return kUnusableJob;
  }
  MessageBox(0, "OEM Open job", "Init", MB_OK);
  if (chain != nullptr) job->ChainValue = chain->Value;
  if (count > 1) {
    job->Job = LoadChainedStage(*job, chain)
                   ? job->NextOpenJob(output, title, dc, static_cast<WORD>(count - 1), chain + 1)
                   : int16_t{0};
  } else {
    job->Job = OpenJob(output, title, dc);
  }
  if (job->Job != 0) {
    GlobalUnlock(handle);
    return static_cast<int16_t>(handle);
  }
  if (job->NextLibrary != 0) FreeLibrary(job->NextLibrary);
  GlobalUnlock(handle);
  GlobalFree(handle);
  return 0;
}

int16_t OEMSTARTSPOOLPAGE(WORD job_block) {
  return PassOn(job_block, [](const SpoolJob& job) {
    return job.NextStartSpoolPage != nullptr ? job.NextStartSpoolPage(NextJob(job)) : StartSpoolPage(job.Job);
  });
}

int16_t OEMENDSPOOLPAGE(WORD job_block) {
  return PassOn(job_block, [](const SpoolJob& job) {
    return job.NextEndSpoolPage != nullptr ? job.NextEndSpoolPage(NextJob(job)) : EndSpoolPage(job.Job);
  });
}

int16_t OEMWRITESPOOL(WORD job_block, const void* data, WORD length) {
  return PassOn(job_block, [data, length](const SpoolJob& job) {
    return job.NextWriteSpool != nullptr ? job.NextWriteSpool(NextJob(job), data, length)
                                         : WriteSpool(job.Job, data, length);
  });
}

int16_t OEMCLOSEJOB(WORD job_block) {
  return EndJob(job_block, [](const SpoolJob& job) {
    return job.NextCloseJob != nullptr ? job.NextCloseJob(NextJob(job)) : CloseJob(job.Job);
  });
}

int16_t OEMDELETEJOB(WORD job_block, WORD flags) {
  return EndJob(job_block, [flags](const SpoolJob& job) {
    return job.NextDeleteJob != nullptr ? job.NextDeleteJob(NextJob(job), flags) : DeleteJob(job.Job, flags);
  });
}
