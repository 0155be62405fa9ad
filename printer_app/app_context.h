// What the printer application's callbacks share: each copier model's IPP face, and the host's
// thread with one in-memory printer per model that has printed (host/in_memory_printer.h), which
// only that thread touches.
#pragma once

#include <array>
#include <deque>
#include <mutex>
#include <set>
#include <utility>
#include <map>
#include <memory>
#include <string>

#include "host/in_memory_printer.h"
#include "options/job_options.h"
#include "printer_app/host_thread.h"
#include "printer_app/ipp_options.h"

namespace tarken::printer_app {

class AppContext {
 public:
  AppContext();

  // The IPP face of a model, 1 to 11.
  const IppOptions& Options(int model) const { return *options_.at(static_cast<std::size_t>(model - 1)); }

  // The printer of the model, made on first use. Only on the host's thread.
  host::InMemoryPrinter& Printer(int model);
  HostThread& host() { return host_; }

  // PAPPL 1.3.1 may start jobs that arrive at the same moment on several threads at once: one job
  // twice, or two jobs of a printer side by side, which then share, replace and close each other's
  // device. So jobs print one at a time, each through a device of its own (job_printing.cpp), under
  // this lock; the first start of a job claims it (by printer and job id) and prints it, a later
  // one gets false and leaves it alone. Claims are kept for the last kKeptClaims jobs.
  std::mutex& printing() { return printing_; }
  bool ClaimJob(int printer_id, int job_id);

 private:
  static constexpr std::size_t kKeptClaims = 1024;
  std::mutex printing_;
  std::mutex claims_mutex_;
  std::set<std::pair<int, int>> claims_;
  std::deque<std::pair<int, int>> claim_order_;
  std::array<std::unique_ptr<IppOptions>, options::kModelCount> options_;
  std::map<int, std::unique_ptr<host::InMemoryPrinter>> printers_;
  HostThread host_;
};

// "tarken-copier-N" for model N.
std::string DriverName(int model);
// The model of a driver name; 0 when it is none of ours.
int ModelOfDriver(const char* driver_name);

}  // namespace tarken::printer_app
