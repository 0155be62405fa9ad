// SPDX-License-Identifier: Apache-2.0
// Cancels a queue's job on the server when the print is interrupted. While a watch lives, SIGINT,
// SIGTERM and SIGHUP (those the process does not ignore) are taken by a thread of its own rather
// than by the printing thread, which may be blocked reading its document or writing to the
// server: the thread cancels the job that Watch named (if any) over a connection of its own, then
// lets the signal take its usual course. At the end of a watch that no signal ended, every signal
// is as it was before.
#pragma once

#include <signal.h>

#include <atomic>
#include <string>
#include <thread>

namespace tarken::cups {

class InterruptionWatch {
 public:
  explicit InterruptionWatch(std::string queue);
  ~InterruptionWatch();
  InterruptionWatch(const InterruptionWatch&) = delete;
  InterruptionWatch& operator=(const InterruptionWatch&) = delete;

  // The job to cancel on an interruption; 0 for none.
  void Watch(int job_id) { job_id_ = job_id; }

 private:
  void WaitForSignal();

  std::string queue_;
  sigset_t watched_;
  sigset_t previous_mask_;
  std::atomic<int> job_id_ = 0;
  std::atomic<bool> finished_ = false;
  std::thread watcher_;
};

}  // namespace tarken::cups
