// SPDX-License-Identifier: Apache-2.0
// A private print system on loopback for end-to-end tests: a D-Bus system bus of its own, an IPP
// Everywhere printer (ippeveprinter) that keeps every document it receives, and a print server
// (cupsd) with its own configuration, all in one temporary folder. Each process is started here,
// dies with the test process, and is stopped by its process id when the service is destroyed,
// also when a test fails.
//
// The service points libcups of this process and of every program run through Run() at its
// server ($CUPS_SERVER), with a home and a client folder of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace cups_test {

// A program started in the background, stopped by its process id.
class Daemon {
 public:
  Daemon() = default;
  // Starts `program` (found on PATH) with its output in `log`; it gets SIGTERM when the test
  // process dies.
  Daemon(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
         const std::string& log);
  ~Daemon();
  Daemon(Daemon&& other) noexcept;
  Daemon& operator=(Daemon&& other) noexcept;

  pid_t pid() const { return pid_; }
  // Whether it is still running.
  bool Running();
  // SIGTERM, then SIGKILL after the grace time; waits for it.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  pid_t pid_ = -1;
};

// The full path of a program on PATH; throws when there is none.
std::string SystemProgram(const std::string& name);

// A port on 127.0.0.1 that nothing listens on just now and that no other test process of the
// machine is handed while this one runs.
int FreePort();

// The system's folder of the print server's programs (`cups-config --serverbin`).
std::string SystemServerBin();

struct FinishedJob {
  int id;
  int state;  // IPP_JSTATE_*
};

class PrintService {
 public:
  // Starts the bus, the printer and the server; throws std::runtime_error naming what did not start.
  PrintService();
  ~PrintService();
  PrintService(const PrintService&) = delete;
  PrintService& operator=(const PrintService&) = delete;

  const std::string& folder() const { return folder_; }
  // The printer's address, as a queue's device.
  std::string PrinterUri() const;
  // The tarken to make queues with. The server's programs and data are the system's, with the
  // build's filter among its filters and the build's printer descriptions among its models. As
  // root the server runs filters as the user lp, who may not reach the build's folder: the
  // programs and libraries the filter needs are then copied into the service's folder, where lp
  // reaches them (they find each other by paths relative to themselves).
  const std::string& driver_tarken() const { return driver_tarken_; }
  // The environment that points a program at this service.
  std::map<std::string, std::string> Environment() const;

  // Runs a program (a full path, or a name found on PATH) against the service.
  test_support::ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& input = {}) const;
  // Submits a job with lp and returns its id; fails the test when lp does not say it.
  int Submit(const std::string& queue, const std::vector<std::string>& arguments) const;

  // Waits until the job is completed, cancelled, aborted or stopped (a job whose filter failed
  // waits for its administrator), at most `limit`; throws when it takes longer. Returns that state.
  int WaitForJob(int job_id, std::chrono::seconds limit = std::chrono::seconds(30)) const;
  // Waits until the server has no job that is not done, at most `limit`; throws when one stays.
  // The server applies a change to a queue (lpadmin -o) only once the queue's job is done.
  void WaitUntilIdle(std::chrono::seconds limit = std::chrono::seconds(30)) const;
  // Waits until the printer holds `count` documents, at most `limit`, and returns them in the
  // order the printer received them; throws when they do not arrive.
  std::vector<std::string> Received(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(30)) const;
  // The IPP attributes of the printer's job for the index-th document it received, "IPP_NAME=value"
  // lines as its print command saw them (IPP_COPIES=2 for two copies); empty for none.
  std::string ReceivedAttributes(std::size_t index) const;
  // The number of documents that the printer holds now.
  std::size_t ReceivedCount() const;
  // The server's error log.
  std::string ErrorLog() const;
  // Whether the server can list and install drivers (`lpinfo -m`, `lpadmin -m`): Debian puts the
  // program that does it, cups-driverd, in the package `cups`, which the tests do not need.
  static bool ListsDrivers();

 private:
  std::vector<std::filesystem::path> ReceivedFiles() const;
  void WriteConfiguration();
  void StartBus();
  void StartPrinter();
  void StartServer();
  void StageDriver();

  std::string folder_;
  int server_port_ = 0;
  int printer_port_ = 0;
  std::string driver_tarken_;
  Daemon bus_;
  Daemon printer_;
  Daemon server_;
};

// A second print server on loopback, as a client machine runs one: no printer of its own, the
// system's filters only; its queues print to the service's server. Stopped with the object.
class ClientServer {
 public:
  explicit ClientServer(const PrintService& service);
  std::map<std::string, std::string> Environment() const;
  test_support::ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments) const;
  std::string ErrorLog() const;

 private:
  std::string root_;
  int port_;
  Daemon server_;
};

}  // namespace cups_test
