// SPDX-License-Identifier: Apache-2.0
// tarken-printer-app: an IPP Everywhere printer application for the copiers, on PAPPL.
//
//   tarken-printer-app server [-o server-port=PORT] [-o listen-address=HOST] [-o log-level=LEVEL]
//                             [-o log-file=FILE] [-o state-directory=DIR]
//   tarken-printer-app add -d NAME -m tarken-copier-N -v DEVICE-URI
//   tarken-printer-app (PAPPL's other sub-commands: printers, drivers, submit, shutdown, ...)
//
// The server listens on localhost only unless listen-address names another host, offers the web
// page at http://HOST:PORT/ and keeps its printers in STATE/tarken-printer-app.state, where STATE
// is $STATE_DIRECTORY (systemd's StateDirectory=), else /var/lib/tarken-printer-app for root, else
// $XDG_STATE_HOME/tarken-printer-app (~/.local/state/tarken-printer-app). SIGTERM stops it
// cleanly: PAPPL finishes its current work and saves the state.
#include <malloc.h>
#include <pappl/pappl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "printer_app/app_context.h"
#include "printer_app/copier_driver.h"
#include "printer_app/web_labels.h"

namespace {

namespace fs = std::filesystem;
using tarken::printer_app::AppContext;

constexpr const char* kName = "tarken-printer-app";
constexpr int kDefaultPort = 8631;
// PAPPL runs each job on a thread of its own, many at once when jobs come back to back; with an
// allocator arena for each of them the resident memory crept up with every burst of jobs. Two
// arenas keep it flat, and cost nothing that shows: the jobs take turns on the host's thread.
constexpr int kMallocArenas = 2;

std::string Option(int count, cups_option_t* options, const char* name, const std::string& fallback) {
  const char* value = cupsGetOption(name, count, options);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::string StateFolder() {
  if (const char* systemd = std::getenv("STATE_DIRECTORY"); systemd != nullptr && *systemd != '\0') return systemd;
  if (::geteuid() == 0) return std::string("/var/lib/") + kName;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != '\0') {
    return std::string(state) + "/" + kName;
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/state/" + kName;
}

pappl_loglevel_t LogLevel(const std::string& name) {
  if (name == "debug") return PAPPL_LOGLEVEL_DEBUG;
  if (name == "warn") return PAPPL_LOGLEVEL_WARN;
  if (name == "error") return PAPPL_LOGLEVEL_ERROR;
  return PAPPL_LOGLEVEL_INFO;
}

// PAPPL's save callback wants this shape.
bool SaveState(pappl_system_t* system, void* path) {
  return papplSystemSaveState(system, static_cast<const std::string*>(path)->c_str());
}

pappl_system_t* CreateSystem(int count, cups_option_t* options, void* data) {
  AppContext& context = *static_cast<AppContext*>(data);
  static std::string state_file;
  const std::string folder = Option(count, options, "state-directory", StateFolder());
  std::error_code error;
  fs::create_directories(folder + "/spool", error);
  ::chmod(folder.c_str(), 0700);
  state_file = folder + "/" + kName + ".state";

  const int port = std::atoi(Option(count, options, "server-port", std::to_string(kDefaultPort)).c_str());
  const std::string log_file = Option(count, options, "log-file", "-");
  const std::string address = Option(count, options, "listen-address", "localhost");
  // On loopback alone encryption protects nothing, and without it the printer's URIs and their
  // security match.
  const pappl_soptions_t system_options = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE |
                                          PAPPL_SOPTIONS_WEB_LOG | PAPPL_SOPTIONS_WEB_SECURITY |
                                          (address == "localhost" ? PAPPL_SOPTIONS_NO_TLS : PAPPL_SOPTIONS_NONE);
  pappl_system_t* system =
      papplSystemCreate(system_options, kName, port, "_print,_universal", (folder + "/spool").c_str(), log_file.c_str(),
                        LogLevel(Option(count, options, "log-level", "info")), nullptr, false);
  if (system == nullptr) return nullptr;
  context.SetSystem(system);
  if (!papplSystemAddListeners(system, address.c_str())) {
    papplSystemDelete(system);
    return nullptr;
  }
  std::vector<pappl_pr_driver_t>& drivers = tarken::printer_app::CopierDrivers();
  papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(), nullptr,
                               tarken::printer_app::SetUpPrinter, tarken::printer_app::CopierDriverCallback, &context);
  papplSystemAddTimerCallback(system, 0, tarken::printer_app::kCleanJobsSeconds, tarken::printer_app::CleanJobs,
                              nullptr);
  papplSystemAddMIMEFilter(system, "application/pdf", "application/postscript", tarken::printer_app::PrintPdf,
                           &context);
  papplSystemSetFooterHTML(system, tarken::printer_app::FooterHtml());
  papplSystemAddResourceCallback(system, tarken::printer_app::kLabelsPath, "application/json",
                                 tarken::printer_app::ServeLabels, &context);
  pappl_version_t version{};
  std::snprintf(version.name, sizeof version.name, "%s", kName);
  std::snprintf(version.sversion, sizeof version.sversion, "%s", TARKEN_VERSION);
  papplSystemSetVersions(system, 1, &version);
  papplSystemLoadState(system, state_file.c_str());
  papplSystemSetSaveCallback(system, SaveState, &state_file);
  return system;
}

}  // namespace

int main(int argc, char* argv[]) {
  mallopt(M_ARENA_MAX, kMallocArenas);
  AppContext context;
  std::vector<pappl_pr_driver_t>& drivers = tarken::printer_app::CopierDrivers();
  return papplMainloop(argc, argv, TARKEN_VERSION, tarken::printer_app::FooterHtml(), static_cast<int>(drivers.size()),
                       drivers.data(), nullptr, tarken::printer_app::CopierDriverCallback, nullptr, nullptr,
                       CreateSystem, nullptr, &context);
}
