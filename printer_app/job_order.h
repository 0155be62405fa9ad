// SPDX-License-Identifier: Apache-2.0
// Jobs of a printer reach its device in the order they came. PAPPL 1.3.1 keeps a printer's active
// jobs newest first and starts the first pending one, so jobs that wait behind a long one would
// print last first. So when a job ends, every other job that waits is held for a moment (as a
// client's Hold-Job would) except the oldest, which PAPPL then starts; as that one starts, the
// jobs held here are released again (a job that a client held stays held).
#pragma once

#include <pappl/pappl.h>

#include <map>
#include <mutex>
#include <set>

namespace tarken::printer_app {

class JobOrder {
 public:
  // A job of the printer starts: the jobs held here are released.
  void Starting(pappl_printer_t* printer);
  // A job of the printer is about to end: every pending job but the oldest is held.
  void Ending(pappl_printer_t* printer, pappl_job_t* ending);

 private:
  std::mutex mutex_;
  std::map<int, std::set<int>> held_;  // printer id to the ids of the jobs held here
};

}  // namespace tarken::printer_app
