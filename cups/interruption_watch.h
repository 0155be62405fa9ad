// SPDX-License-Identifier: Apache-2.0
// Cancels a queue's job on the server when the print is interrupted. While a watch lives, SIGINT,
// SIGTERM and SIGHUP (those the process does not ignore) are taken by a thread of its own rather
// than by the printing thread, which may be blocked reading its document or writing to the
// server: the thread cancels the job that Watch named (if any) over a connection of its own, then
// lets the signal take its usual course. At the end of a watch that no signal ended, every signal
// is as it was before. The thread sleeps in one poll of the signals and of the watch's end, so
// ending a watch costs no wait. Where the process cannot get the descriptors for that (none left),
// there is no watch: the signals take their course at once, as a kill -9 would.
#pragma once

#include <signal.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/posix_io.h"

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
  platform::FileDescriptor signals_;  // a signalfd of the watched signals
  platform::FileDescriptor ended_;    // an eventfd, written when the watch ends
  std::thread watcher_;
};

}  // namespace tarken::cups
