// SPDX-License-Identifier: Apache-2.0
// The one thread that the host and the plug-in run on. The platform under them is single-threaded
// (platform/single_thread.h) while PAPPL prints each job on a thread of its own: every job hands its
// host work to this thread and waits for it, so jobs reach the plug-in one at a time, in the order
// they ask.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace tarken::printer_app {

class HostThread {
 public:
  HostThread();
  // Finishes the work already handed over, then ends the thread.
  ~HostThread();
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Runs the work on the host's thread and waits for it; what it throws is thrown here.
  void Run(std::function<void()> work);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tarken::printer_app
