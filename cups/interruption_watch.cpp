// SPDX-License-Identifier: Apache-2.0
#include "cups/interruption_watch.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <iterator>
#include <utility>

#include "cups/cups_error.h"
#include "cups/print_server.h"

namespace tarken::cups {
namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

bool IsIgnored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

InterruptionWatch::InterruptionWatch(std::string queue) : queue_(std::move(queue)) {
  sigemptyset(&watched_);
  for (const int signal_number : kInterruptions) {
    if (!IsIgnored(signal_number)) sigaddset(&watched_, signal_number);
  }
  // Blocked in this thread before the watcher starts, so the watcher inherits the mask and
  // sigwait is the only way the signals arrive.
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_mask_);
  watcher_ = std::thread([this] { WaitForSignal(); });
}

InterruptionWatch::~InterruptionWatch() {
  finished_ = true;
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

void InterruptionWatch::WaitForSignal() {
  // Looks for the end of the watch between waits of a tenth of a second.
  constexpr timespec kPatience{0, 100'000'000};
  int signal_number = -1;
  while (!finished_ && signal_number < 0) signal_number = sigtimedwait(&watched_, nullptr, &kPatience);
  if (signal_number < 0) return;
  if (const int job_id = job_id_; job_id > 0) {
    try {
      const ServerConnection connection;
      cupsCancelJob2(connection.get(), queue_.c_str(), job_id, 0);
    } catch (const CupsError&) {
      // A server that cannot be reached cannot be asked; its job never got its whole document.
    }
  }
  // The signal's usual course: the disposition the process had, delivered in this thread.
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  ::kill(::getpid(), signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}

}  // namespace tarken::cups
