// SPDX-License-Identifier: Apache-2.0
#include "printer_app/job_order.h"

#include <algorithm>

namespace tarken::printer_app {

// Orders print jobs through two tables under one mutex: claims by printer and job, and a busy flag
// per printer. A start that prints goes through Claim, TakeTurn, Finish and GiveTurn in that
// order, and within its turn may claim and finish older jobs. Finish and GiveTurn wake all waiting
// threads, and each tests its own condition again.
bool JobTurns::Claim(int printer, int job, bool& printed) {
  std::unique_lock lock(mutex_);
  const std::pair<int, int> key(printer, job);
  if (const auto found = claims_.find(key); found != claims_.end()) {
    // The claim may be trimmed from the map between its end and this wake-up, so a missing entry
    // also ends the wait; `printed` is then false.
    changed_.wait(lock, [&] { return claims_.find(key) == claims_.end() || claims_[key].done; });
    const auto ended = claims_.find(key);
    printed = ended != claims_.end() && ended->second.printed;
    return false;
  }
  claims_.emplace(key, Entry{});
  order_.push_back(key);
  while (order_.size() > kKeptClaims) {
    // Only ended claims are forgotten; a claim that runs stays.
    const auto oldest = claims_.find(order_.front());
    // A running claim at the front stops the trimming even when ended ones stand behind it, so
    // order_ can grow past kKeptClaims.
    if (oldest != claims_.end() && !oldest->second.done) break;
    claims_.erase(order_.front());
    order_.pop_front();
  }
  return true;
}

void JobTurns::Finish(int printer, int job, bool printed) {
  {
    const std::lock_guard lock(mutex_);
    claims_[{printer, job}] = {true, printed};
  }
  changed_.notify_all();
}

bool JobTurns::OlderUnfinished(int printer, int job) const {
  // Keys sort by printer, then job: for printer 2, job 7 the walk can meet (2, 5) and (2, 6) but
  // stops at (2, 7).
  for (auto entry = claims_.lower_bound({printer, 0});
       entry != claims_.end() && entry->first.first == printer && entry->first.second < job; ++entry) {
    if (!entry->second.done) return true;
  }
  return false;
}

void JobTurns::TakeTurn(int printer, int job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy_[printer] && !OlderUnfinished(printer, job); });
  busy_[printer] = true;
}

void JobTurns::GiveTurn(int printer) {
  {
    const std::lock_guard lock(mutex_);
    busy_[printer] = false;
  }
  changed_.notify_all();
}

JobTurns::Older JobTurns::ClaimOlder(int printer, int job) {
  const std::lock_guard lock(mutex_);
  const std::pair<int, int> key(printer, job);
  if (const auto found = claims_.find(key); found != claims_.end()) {
    // Waiting here could deadlock: the caller holds the turn that the other start may need before
    // it can finish.
    return found->second.done ? Older::kDone : Older::kGiveWay;
  }
  claims_.emplace(key, Entry{});
  order_.push_back(key);
  return Older::kPrintIt;
}

std::vector<pappl_job_t*> OlderWaitingJobs(pappl_printer_t* printer, pappl_job_t* job) {
  std::vector<pappl_job_t*> active;
  papplPrinterIterateActiveJobs(
      printer, [](pappl_job_t* each, void* data) { static_cast<std::vector<pappl_job_t*>*>(data)->push_back(each); },
      &active, 1, 0);
  std::vector<pappl_job_t*> older;
  for (pappl_job_t* each : active) {
    const ipp_jstate_t state = papplJobGetState(each);
    // A job that PAPPL has just started beside this one may not have claimed itself yet.
    if (papplJobGetID(each) < papplJobGetID(job) && (state == IPP_JSTATE_PENDING || state == IPP_JSTATE_PROCESSING) &&
        !papplJobIsCanceled(each))
      older.push_back(each);
  }
  std::sort(older.begin(), older.end(),
            [](pappl_job_t* a, pappl_job_t* b) { return papplJobGetID(a) < papplJobGetID(b); });
  return older;
}

}  // namespace tarken::printer_app
