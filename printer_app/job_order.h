// SPDX-License-Identifier: Apache-2.0
// Each job prints once, and a printer's jobs reach its device one at a time, in the order they came.
//
// PAPPL 1.3.1 starts a printer's jobs on threads of their own without waiting until the one before
// has marked itself as printing, so jobs that arrive close together may start side by side and one
// job may start twice; and it keeps a printer's active jobs newest first and starts the first one
// pending, so jobs that wait behind a long one would print newest first. So:
//
//   - the first start of a job claims it (by printer and job id) and prints it; a later start
//     waits until the first has ended and answers as it did;
//   - a job uses the printer's device only in its turn: when no other job of the printer uses it
//     and every older job that is claimed has ended;
//   - in its turn a job first prints the older jobs that still wait and nobody has claimed
//     (OlderWaitingJobs), claiming each; when PAPPL later starts them, it finds them printed.
//
// Claims are kept for the last kKeptClaims jobs.
#pragma once

#include <pappl/pappl.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tarken::printer_app {

class JobTurns {
 public:
  // Whether this start claims the job and must print it. When another start claimed it first,
  // waits until that one has ended, and `printed` says how it ended.
  bool Claim(int printer, int job, bool& printed);
  // The claimed job has ended.
  void Finish(int printer, int job, bool printed);

  // Waits for the job's turn on the printer's device, and ends it.
  void TakeTurn(int printer, int job);
  void GiveTurn(int printer);

  enum class Older { kPrintIt, kDone, kGiveWay };
  // In a turn, claims an older job that waits: kPrintIt when nobody had (the turn prints it),
  // kDone when it has ended, kGiveWay when another start has it and has not ended (the turn is
  // then given back and taken again, which waits for it).
  Older ClaimOlder(int printer, int job);

 private:
  struct Entry {
    bool done = false;
    bool printed = false;
  };
  static constexpr std::size_t kKeptClaims = 1024;
  bool OlderUnfinished(int printer, int job) const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::pair<int, int>, Entry> claims_;
  std::deque<std::pair<int, int>> order_;
  std::map<int, bool> busy_;  // printer id: its device is in a job's turn
};

// The printer's jobs older than `job` that still wait to print or have just started, oldest first.
std::vector<pappl_job_t*> OlderWaitingJobs(pappl_printer_t* printer, pappl_job_t* job);

}  // namespace tarken::printer_app
