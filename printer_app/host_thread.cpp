// SPDX-License-Identifier: Apache-2.0
#include "printer_app/host_thread.h"

#include <utility>

namespace tarken::printer_app {

// Runs queued work on one thread: Run queues a task and blocks on its future while Loop takes
// tasks in order. thread_ is declared last, so the queue, lock and flag exist before Loop uses
// them.
HostThread::HostThread() : thread_([this] { Loop(); }) {}

HostThread::~HostThread() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// Must not be called from work already on this thread: it would wait for a task that Loop cannot
// reach.
void HostThread::Run(std::function<void()> work) {
  std::packaged_task<void()> task(std::move(work));
  std::future<void> done = task.get_future();
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  done.get();
}

void HostThread::Loop() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Reached with an empty queue only when stopping_ is set, so waiting work runs first.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace tarken::printer_app
