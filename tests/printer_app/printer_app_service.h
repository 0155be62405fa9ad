// SPDX-License-Identifier: Apache-2.0
// tarken-printer-app of this build, run for a test: in user mode on 127.0.0.1 at a free port, with
// its state, spool and log in a temporary folder, started here and stopped by its process id. Each
// printer added prints to a socket:// device of its own, a JobSink on 127.0.0.1 that keeps what
// every connection brings. (PAPPL opens a printer's device for each job besides the one that the
// application prints through, so a sink ignores connections that bring nothing; a file:// device
// would be truncated by that second opening.)
//
// The server's runtime folder (its control socket) is in the temporary folder too, and so is the
// PAM service it logs administrators in with.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace printer_app_test {

// The printer that the tests add to their application, and its copier model.
inline constexpr const char* kPrinter = "copier";
inline constexpr int kModel = 10;

// A printer's socket on 127.0.0.1: it keeps the bytes of every connection that brings any, in the
// order the connections end. It reads connections side by side, or one at a time as a copier
// with one input does (the next waits in the listen queue), or never reads (a copier that stopped).
class JobSink {
 public:
  enum class Mode { kSideBySide, kOneAtATime, kNeverReads };
  // On the port given, else on a free one.
  explicit JobSink(Mode mode = Mode::kSideBySide, int port = 0);
  ~JobSink();
  JobSink(const JobSink&) = delete;
  JobSink& operator=(const JobSink&) = delete;

  int port() const { return port_; }
  // Waits until `count` documents have arrived, at most `limit`, and returns them all; throws when
  // they do not arrive.
  std::vector<std::string> Received(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(30));
  std::size_t Count();

 private:
  void Accept();
  std::string ReadAll(int connection);

  Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> held_;  // kNeverReads: the connections kept open
  bool stopping_ = false;
  std::mutex mutex_;
  std::vector<std::string> documents_;
  std::vector<std::thread> readers_;
  std::thread acceptor_;
};

class PrinterAppService {
 public:
  // Starts the application, with its PAM service a test stack that lets every login pass and the
  // server options added, and waits until it answers; throws std::runtime_error when it does not.
  explicit PrinterAppService(const std::vector<std::string>& options = {});
  ~PrinterAppService();
  PrinterAppService(const PrinterAppService&) = delete;
  PrinterAppService& operator=(const PrinterAppService&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& folder() const { return folder_.path(); }
  std::string WebUrl(const std::string& path = "/", const std::string& login = "") const;
  // The printer's URI, with "user:password" in it when a login is given.
  std::string PrinterUri(const std::string& printer, const std::string& login = "") const;
  std::string PamService() const;
  std::string Log() const;
  // The environment of a sub-command that reaches this server.
  std::map<std::string, std::string> ClientEnvironment() const;

  // Adds a printer of the copier model with `tarken-printer-app add`, sending to a sink of its own;
  // throws when it fails.
  void AddPrinter(const std::string& printer, int model, JobSink::Mode mode = JobSink::Mode::kSideBySide);
  // Runs `tarken-printer-app add` with a device URI; the result as it ended.
  test_support::ProgramResult TryAddPrinter(const std::string& printer, int model, const std::string& device_uri);
  // The sink of a printer added.
  JobSink& Sink(const std::string& printer) { return *sinks_.at(printer); }

  // Runs ipptool against the printer with the test file and -d NAME=VALUE definitions, logged in
  // when a login ("user:password") is given.
  test_support::ProgramResult Ipptool(const std::string& printer, const std::vector<std::string>& arguments,
                                      const std::string& login = "") const;

  // Sends SIGTERM and waits at most `limit`; returns the exit status, -1 when it had to be killed.
  int Stop(std::chrono::seconds limit = std::chrono::seconds(15));
  // Kills it at once (SIGKILL), as a crash or an impatient administrator would.
  void Kill();
  // Starts it again, on the same port, folder and options; throws as the constructor does.
  void Start();

 private:
  test_support::TemporaryFolder folder_;
  std::vector<std::string> words_;  // the server's command line
  std::map<std::string, std::unique_ptr<JobSink>> sinks_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// The program of this build.
std::string PrinterAppPath();
// A file of tests/printer_app.
std::string TestFile(const std::string& name);
// The user the test runs as, the server's own.
std::string UserName();
// The server's own user as a login ("user:password") that the test's PAM stack lets pass.
std::string Administrator();
// A file of examples/.
std::string Example(const std::string& name);
// An ipptool test that prints $filename as `format` with the job attribute lines (IPP "ATTR ..."
// lines, one a line, or none), waits until the job ends and shows how it ended.
std::string EndedJobTest(const std::string& job_name, const std::string& format, const std::string& attributes);

// An ipptool test that sets the printer attribute lines (IPP "ATTR ..." lines in the printer
// group, one a line) with Set-Printer-Attributes and expects `status`, showing the status message.
std::string SetPrinterAttributesTest(const std::string& attributes, const std::string& status = "successful-ok");

// How often `what` occurs in `text`.
std::size_t Count(const std::string& text, const std::string& what);

// The job ticket lines of a document.
std::vector<std::string> TicketLines(const std::string& document);
// The value of a ticket line ("%%TARKEN: KEYWORD VALUE"), or "(missing)"; "(twice)" when the
// document holds it more than once.
std::string TicketValue(const std::string& document, const std::string& keyword);

}  // namespace printer_app_test
