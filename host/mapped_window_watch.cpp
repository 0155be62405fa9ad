// SPDX-License-Identifier: Apache-2.0
#include "host/mapped_window_watch.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace tarken::host {
namespace {

// The watched window, read by the signal handler: lock-free atomics only.
std::atomic<bool> window_claimed{false};
std::atomic<uintptr_t> window_start{0};
std::atomic<std::size_t> window_length{0};
std::atomic<bool> pages_lost{false};
uintptr_t page_size = 0;

struct sigaction previous_action {};
std::once_flag handler_installed;

// Passes a bus error that is not the watch's on as if the watch were not there.
void PassOn(int signal, siginfo_t* info, void* context) {
  if ((previous_action.sa_flags & SA_SIGINFO) != 0) {
    previous_action.sa_sigaction(signal, info, context);
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(signal);
  } else {
    // Back to the default, and the faulting access runs again and ends the process with SIGBUS.
    ::sigaction(SIGBUS, &previous_action, nullptr);
  }
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  const uintptr_t start = window_start.load();
  if (info->si_code == BUS_ADRERR && start != 0 && address >= start && address - start < window_length.load()) {
    // The page past the file's new end reads as zeros from now on.
    void* page = reinterpret_cast<void*>(address & ~(page_size - 1));
    if (::mmap(page, page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      pages_lost.store(true);
      return;
    }
  }
  PassOn(signal, info, context);
}

void InstallHandler() {
  page_size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &previous_action);
}

}  // namespace

MappedWindowWatch::MappedWindowWatch() {
  if (window_claimed.exchange(true)) return;
  claimed_ = true;
  pages_lost.store(false);
  std::call_once(handler_installed, InstallHandler);
}

MappedWindowWatch::~MappedWindowWatch() {
  if (!claimed_) return;
  Watch(nullptr, 0);
  window_claimed.store(false);
}

void MappedWindowWatch::Watch(const char* start, std::size_t length) {
  // The start goes last, so the handler never pairs a new start with an old length.
  window_start.store(0);
  window_length.store(length);
  window_start.store(reinterpret_cast<uintptr_t>(start));
}

bool MappedWindowWatch::PagesLost() const { return claimed_ && pages_lost.load(); }

}  // namespace tarken::host
