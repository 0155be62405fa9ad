// SPDX-License-Identifier: Apache-2.0
// tarken-printer-app: an IPP Everywhere printer application for the copiers, on PAPPL.
//
//   tarken-printer-app server [-o server-port=PORT] [-o listen-address=HOST] [-o log-level=LEVEL]
//                             [-o log-file=FILE] [-o state-directory=DIR] [-o admin-group=GROUP]
//                             [-o auth-service=PAM-SERVICE] [-o file-device-folder=DIR]
//                             [-o device-timeout=SECONDS]
//   tarken-printer-app add -d NAME -m tarken-copier-N -v DEVICE-URI
//   tarken-printer-app drivers
//   tarken-printer-app (PAPPL's other sub-commands: printers, submit, shutdown, ...)
//
// The server listens on localhost only unless listen-address names another host, offers the web
// page at http://HOST:PORT/ and keeps its printers in STATE/tarken-printer-app.state, where STATE
// is $STATE_DIRECTORY (systemd's StateDirectory=), else /var/lib/tarken-printer-app for root, else
// $XDG_STATE_HOME/tarken-printer-app (~/.local/state/tarken-printer-app). Its control socket is in
// its runtime folder (runtime_folder.h); who may administer it is in server_access.h. SIGTERM
// stops it cleanly: PAPPL finishes its current work and the state is saved.
#include <grp.h>
#include <malloc.h>
#include <pappl/pappl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "printer_app/app_context.h"
#include "printer_app/copier_devices.h"
#include "printer_app/copier_driver.h"
#include "printer_app/ipp_defaults.h"
#include "printer_app/runtime_folder.h"
#include "printer_app/saved_state.h"
#include "printer_app/server_access.h"

namespace {

namespace fs = std::filesystem;
using tarken::printer_app::AppContext;

constexpr const char* kName = "tarken-printer-app";
constexpr int kDefaultPort = 8631;
// Every web page's footer (PAPPL 1.3.1's pages crash without one). On the Add Printer page it says
// why no device is listed: the application's devices are named, never discovered (copier_devices.h).
constexpr const char* kFooter =
    "tarken printer application for the copiers"
    "<script>\n"
    "if (location.pathname == '/addprinter') {\n"
    "  var device = document.getElementById('device_uri');\n"
    "  if (device) {\n"
    "    var note = document.createElement('p');\n"
    "    note.id = 'no-discovery';\n"
    "    note.textContent = 'No printers are discovered on the network: choose Network Printer and enter the '\n"
    "        + 'copier\\'s host name or address (its raw port, 9100).';\n"
    "    device.closest('table').before(note);\n"
    "  }\n"
    "}\n"
    "</script>";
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

std::optional<gid_t> GroupId(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const group* found = ::getgrnam(name.c_str());
  if (found == nullptr) throw std::runtime_error("the administrators' group " + name + " does not exist");
  return found->gr_gid;
}

int Seconds(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw std::runtime_error("device-timeout takes a number of seconds, not " + text);
  }
  return value;
}

// What the server keeps for its life beside the context.
struct Server {
  tarken::printer_app::AccessPolicy access;
  std::optional<gid_t> admin_group;
  std::string runtime_folder;
  std::unique_ptr<tarken::printer_app::StateSaver> saver;
};

Server& TheServer() {
  static Server server;
  return server;
}

pappl_system_t* MakeSystem(int count, cups_option_t* options, AppContext& context) {
  Server& server = TheServer();
  const std::string folder = Option(count, options, "state-directory", StateFolder());
  const std::string spool = folder + "/spool";
  std::error_code error;
  fs::create_directories(spool, error);
  ::chmod(folder.c_str(), 0700);
  const std::string state_file = folder + "/" + kName + ".state";
  const int upgraded = tarken::printer_app::UpgradeStateNames(state_file);

  server.admin_group = GroupId(Option(count, options, "admin-group", ""));
  server.access = {Option(count, options, "auth-service", kName), ::geteuid(), server.admin_group,
                   [&context](pappl_client_t* client) { tarken::printer_app::TakeDefaultsRequest(client, context); }};
  server.runtime_folder = tarken::printer_app::RuntimeFolder();
  tarken::printer_app::PrepareServerFolder(server.runtime_folder, server.admin_group);
  tarken::printer_app::RegisterCopierDevices(
      {Option(count, options, "file-device-folder", ""),
       std::chrono::seconds(Seconds(Option(count, options, "device-timeout", "30")))});

  const int port = std::atoi(Option(count, options, "server-port", std::to_string(kDefaultPort)).c_str());
  const std::string log_file = Option(count, options, "log-file", "-");
  const std::string address = Option(count, options, "listen-address", "localhost");
  const bool local_only = address == "localhost";
  // On loopback alone encryption protects nothing, and without it the printer's URIs and their
  // security match. A server that only this machine reaches announces nothing over DNS-SD.
  const pappl_soptions_t system_options = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE |
                                          PAPPL_SOPTIONS_WEB_LOG | PAPPL_SOPTIONS_WEB_REMOTE |
                                          (local_only ? PAPPL_SOPTIONS_NO_TLS : PAPPL_SOPTIONS_NONE);
  pappl_system_t* system = papplSystemCreate(
      system_options, kName, port, local_only ? nullptr : "_print,_universal", spool.c_str(), log_file.c_str(),
      LogLevel(Option(count, options, "log-level", "info")), server.access.pam_service.c_str(), false);
  if (system == nullptr) return nullptr;
  context.SetSystem(system, spool);
  context.SetAnnounces(!local_only);
  if (!papplSystemAddListeners(system, address.c_str())) {
    papplSystemDelete(system);
    return nullptr;
  }
  // The control sockets: where PAPPL's sub-commands of the server's user look, and where those of
  // root and of the group look (runtime_folder.h).
  for (const std::string& socket : {tarken::printer_app::PapplSocketPath(server.runtime_folder),
                                    tarken::printer_app::SharedSocketPath(server.runtime_folder)}) {
    if (papplSystemAddListeners(system, socket.c_str()))
      tarken::printer_app::RestrictSocket(socket, server.admin_group);
  }
  tarken::printer_app::InstallAccessPolicy(system, server.access);

  std::vector<pappl_pr_driver_t>& drivers = tarken::printer_app::CopierDrivers();
  papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(), nullptr,
                               tarken::printer_app::SetUpPrinter, tarken::printer_app::CopierDriverCallback, &context);
  papplSystemAddTimerCallback(system, 0, tarken::printer_app::kCleanJobsSeconds, tarken::printer_app::CleanJobs,
                              &context);
  papplSystemAddMIMEFilter(system, "application/pdf", "application/postscript", tarken::printer_app::PrintPdf,
                           &context);
  papplSystemAddMIMEFilter(system, "application/postscript", "application/postscript",
                           tarken::printer_app::PrintPostScriptDocument, &context);
  papplSystemSetFooterHTML(system, kFooter);
  pappl_version_t version{};
  std::snprintf(version.name, sizeof version.name, "%s", kName);
  std::snprintf(version.sversion, sizeof version.sversion, "%s", TARKEN_VERSION);
  papplSystemSetVersions(system, 1, &version);
  if (const int aborted = tarken::printer_app::AbortInterruptedJobs(state_file, spool); aborted > 0) {
    papplLog(system, PAPPL_LOGLEVEL_WARN, "%d job(s) interrupted by the last stop are aborted.", aborted);
  }
  if (upgraded > 0) {
    papplLog(system, PAPPL_LOGLEVEL_INFO,
             "%d default(s) of an earlier version's state read under this version's names.", upgraded);
  }
  papplSystemLoadState(system, state_file.c_str());
  if (local_only) papplSystemSetDNSSDName(system, nullptr);
  server.saver = std::make_unique<tarken::printer_app::StateSaver>(state_file);
  papplSystemSetSaveCallback(system, tarken::printer_app::StateSaver::Save, server.saver.get());
  context.SetSaveRequest([saver = server.saver.get(), system] { saver->Request(system); });
  return system;
}

// `server`: the system runs here rather than in PAPPL's main loop, so that its control sockets are
// private from the moment they exist and the state's last save ends before the system goes.
int Serve(int argc, char* argv[]) {
  int count = 0;
  cups_option_t* options = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string_view word(argv[i]);
    if (word == "-o" && i + 1 < argc) {
      count = cupsParseOptions(argv[++i], count, &options);
    } else if (word.starts_with("-o") && word.size() > 2) {
      count = cupsParseOptions(argv[i] + 2, count, &options);
    } else {
      std::fprintf(stderr, "%s: server takes -o NAME=VALUE options, not %s\n", kName, argv[i]);
      cupsFreeOptions(count, options);
      return 2;
    }
  }
  AppContext context;
  pappl_system_t* system = nullptr;
  try {
    system = MakeSystem(count, options, context);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kName, error.what());
  }
  cupsFreeOptions(count, options);
  if (system == nullptr) {
    std::fprintf(stderr, "%s: the server did not start\n", kName);
    return 1;
  }
  papplSystemRun(system);
  TheServer().saver.reset();
  papplSystemDelete(system);
  return 0;
}

// `drivers` lists the copiers without making a server.
int ListDrivers() {
  for (const pappl_pr_driver_t& driver : tarken::printer_app::CopierDrivers()) {
    std::printf("%s \"%s\" \"\"\n", driver.name, driver.description);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && std::strcmp(argv[1], "drivers") == 0) return ListDrivers();
  mallopt(M_ARENA_MAX, kMallocArenas);
  if (argc > 1 && std::strcmp(argv[1], "server") == 0) return Serve(argc, argv);
  tarken::printer_app::PrepareClientFolder(tarken::printer_app::RuntimeFolder());
  AppContext context;
  std::vector<pappl_pr_driver_t>& drivers = tarken::printer_app::CopierDrivers();
  return papplMainloop(argc, argv, TARKEN_VERSION, kFooter, static_cast<int>(drivers.size()), drivers.data(), nullptr,
                       tarken::printer_app::CopierDriverCallback, nullptr, nullptr, nullptr, nullptr, &context);
}
