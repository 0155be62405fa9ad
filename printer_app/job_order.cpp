// SPDX-License-Identifier: Apache-2.0
#include "printer_app/job_order.h"

#include <algorithm>
#include <vector>

namespace tarken::printer_app {
namespace {

// The printer's active jobs as PAPPL lists them; their objects stay while they are active.
std::vector<pappl_job_t*> ActiveJobs(pappl_printer_t* printer) {
  std::vector<pappl_job_t*> jobs;
  papplPrinterIterateActiveJobs(
      printer, [](pappl_job_t* job, void* data) { static_cast<std::vector<pappl_job_t*>*>(data)->push_back(job); },
      &jobs, 1, 0);
  return jobs;
}

}  // namespace

void JobOrder::Starting(pappl_printer_t* printer) {
  std::set<int> held;
  {
    const std::lock_guard lock(mutex_);
    held.swap(held_[papplPrinterGetID(printer)]);
  }
  if (held.empty()) return;
  for (pappl_job_t* job : ActiveJobs(printer)) {
    if (held.contains(papplJobGetID(job)) && papplJobGetState(job) == IPP_JSTATE_HELD) papplJobRelease(job, nullptr);
  }
}

void JobOrder::Ending(pappl_printer_t* printer, pappl_job_t* ending) {
  std::vector<pappl_job_t*> pending;
  for (pappl_job_t* job : ActiveJobs(printer)) {
    if (job != ending && papplJobGetState(job) == IPP_JSTATE_PENDING) pending.push_back(job);
  }
  if (pending.size() < 2) return;
  std::sort(pending.begin(), pending.end(),
            [](pappl_job_t* a, pappl_job_t* b) { return papplJobGetID(a) < papplJobGetID(b); });
  const std::lock_guard lock(mutex_);
  std::set<int>& held = held_[papplPrinterGetID(printer)];
  for (auto job = pending.begin() + 1; job != pending.end(); ++job) {
    if (papplJobHold(*job, nullptr, nullptr, 0)) held.insert(papplJobGetID(*job));
  }
}

}  // namespace tarken::printer_app
