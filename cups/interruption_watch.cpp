// SPDX-License-Identifier: Apache-2.0
#include "cups/interruption_watch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
  signals_.reset(signalfd(-1, &watched_, SFD_CLOEXEC));
  ended_.reset(eventfd(0, EFD_CLOEXEC));
  if (signals_.get() < 0 || ended_.get() < 0) return;
  // Blocked in this thread before the watcher starts, so the watcher inherits the mask and the
  // signalfd is the only way the signals arrive.
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_mask_);
  watcher_ = std::thread([this] { WaitForSignal(); });
}

InterruptionWatch::~InterruptionWatch() {
  if (!watcher_.joinable()) return;
  const uint64_t one = 1;
  platform::WriteAll(ended_.get(), &one, sizeof one);
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

void InterruptionWatch::WaitForSignal() {
  pollfd waits[] = {{signals_.get(), POLLIN, 0}, {ended_.get(), POLLIN, 0}};
  while (::poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  signalfd_siginfo caught{};
  if ((waits[0].revents & POLLIN) == 0 || ::read(signals_.get(), &caught, sizeof caught) != sizeof caught) return;
  const int signal_number = static_cast<int>(caught.ssi_signo);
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
