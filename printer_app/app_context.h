// SPDX-License-Identifier: Apache-2.0
// What the printer application's callbacks share: each copier model's IPP face, and the host's
// thread with one in-memory printer per model that has printed (host/in_memory_printer.h), which
// only that thread touches. The plug-in's message boxes (such as the notice that opens every job)
// go to the system's log once there is a system: a stop icon as an error, an exclamation mark as a
// warning, any other at the debug level.
#pragma once

#include <pappl/pappl.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/in_memory_printer.h"
#include "options/job_options.h"
#include "platform/message_box.h"
#include "printer_app/driver_names.h"
#include "printer_app/host_thread.h"
#include "printer_app/ipp_options.h"
#include "printer_app/job_order.h"

namespace tarken::printer_app {

class AppContext {
 public:
  AppContext();
  // Closes the printers on the host's thread, where they were made.
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The IPP face of a model, 1 to 11.
  const IppOptions& Options(int model) const { return *options_.at(static_cast<std::size_t>(model - 1)); }

  // The printer of the model, made on first use. Only on the host's thread.
  host::InMemoryPrinter& Printer(int model);
  // The model's first-time defaults, as its printer holds them (made on the host's thread on first
  // use, kept here after). From any thread.
  options::JobOptions FirstTimeDefaults(int model);
  HostThread& host() { return host_; }
  // The system whose log takes the message boxes, and its spool folder, where the jobs' own files
  // go (saved_state.h removes what a kill leaves of them).
  void SetSystem(pappl_system_t* system, std::string spool_folder) {
    boxes_.system = system;
    spool_folder_ = std::move(spool_folder);
  }
  const std::string& spool_folder() const { return spool_folder_; }
  // What asks for the state to be saved (saved_state.h): a job that starts to print is saved as
  // printing, which PAPPL does not save by itself, so that a kill leaves it for the next start.
  void SetSaveRequest(std::function<void()> request) { save_request_ = std::move(request); }
  void RequestSave() const {
    if (save_request_) save_request_();
  }
  // Whether the printers are announced over DNS-SD: not when only this machine reaches the server.
  void SetAnnounces(bool announces) { announces_ = announces; }
  bool announces() const { return announces_; }

  // Which start of a job prints it, and when it may use the device (job_order.h).
  JobTurns& turns() { return turns_; }

 private:
  struct LoggedMessageBoxes final : platform::MessageBoxPresenter {
    int Present(HWND owner, const char* text, const char* caption, UINT style) override;
    std::atomic<pappl_system_t*> system{nullptr};
  };

  JobTurns turns_;
  std::array<std::unique_ptr<IppOptions>, options::kModelCount> options_;
  std::mutex first_time_mutex_;
  std::array<std::optional<options::JobOptions>, options::kModelCount> first_time_;  // guarded by it
  std::map<int, std::unique_ptr<host::InMemoryPrinter>> printers_;
  LoggedMessageBoxes boxes_;
  std::string spool_folder_;
  bool announces_ = true;
  std::function<void()> save_request_;
  // Installed and taken out on the host's thread, where the plug-in shows its boxes.
  std::optional<platform::ScopedMessageBoxPresenter> boxes_shown_;
  HostThread host_;
};

}  // namespace tarken::printer_app
