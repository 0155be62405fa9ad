// What the printer application's callbacks share: each copier model's IPP face, and the host's
// thread with one in-memory printer per model that has printed (host/in_memory_printer.h), which
// only that thread touches.
#pragma once

#include <array>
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

 private:
  std::array<std::unique_ptr<IppOptions>, options::kModelCount> options_;
  std::map<int, std::unique_ptr<host::InMemoryPrinter>> printers_;
  HostThread host_;
};

// "tarken-copier-N" for model N.
std::string DriverName(int model);
// The model of a driver name; 0 when it is none of ours.
int ModelOfDriver(const char* driver_name);

}  // namespace tarken::printer_app
