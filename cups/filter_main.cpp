// SPDX-License-Identifier: Apache-2.0
// tarken-cups-filter: the print service's filter for the copiers (filter_job.h).
//
//   tarken-cups-filter job-id user title copies options [file]
//   tarken-cups-filter --version
//
// The document comes from the file or standard input, the job goes to standard output; the queue's
// printer description is $PPD. The filter makes no copies: the device makes the copies that the
// document asks for (filter_job.h). Progress and errors go to standard error as "PAGE:",
// "INFO:" and "ERROR:" lines, each in one write. A failed job exits with status 1, so that the print service stops it
// instead of printing a wrong one. SIGTERM, the service's way to cancel a job, only sets a flag:
// the job stops at its next read. Its failures are reported as tarken reports them
// (frontend/failure_report.h), with the print service's prefix and exit status.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "cups/filter_job.h"
#include "frontend/failure_report.h"
#include "frontend/standard_output.h"
#include "frontend/usage_error.h"

namespace {

volatile std::sig_atomic_t cancelled = 0;

extern "C" void OnTerminate(int) { cancelled = 1; }

void HandleSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that waits for the document returns, so that the flag is seen.
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  // A printer that goes away shows as a failed write, not as a signal that ends the filter.
  std::signal(SIGPIPE, SIG_IGN);
}

const frontend::FailureReport kReport{"ERROR: ", frontend::ExitStatuses::kPrintService, {}};

int Run(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "tarken-cups-filter " << TARKEN_VERSION << "\n";
    return frontend::kExitSuccess;
  }
  if (argc < 6 || argc > 7) {
    throw frontend::UsageError(std::string("usage: ") + argv[0] + " job-id user title copies options [file]");
  }
  const char* temporary_folder = std::getenv("TMPDIR");
  tarken::cups::FilterJob job;
  job.job_id = argv[1];
  job.user = argv[2];
  job.title = argv[3];
  job.copies = argv[4];
  job.options = argv[5];
  if (argc == 7) job.file = argv[6];
  if (temporary_folder != nullptr) job.temporary_folder = temporary_folder;
  tarken::cups::RunFilterJob(job, std::getenv("PPD"), &cancelled);
  return frontend::kExitSuccess;
}

}  // namespace

// Waits, a while at most, until the print service has read everything written to standard error.
// It reads a filter's status lines and learns of its end separately; a filter that ends before its
// reason is read leaves the job with "Filter failed" instead of the reason.
void WaitUntilReportIsRead() {
  constexpr auto kLongestWait = std::chrono::seconds(2);
  const auto give_up = std::chrono::steady_clock::now() + kLongestWait;
  int unread = 0;
  while (::ioctl(STDERR_FILENO, FIONREAD, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int main(int argc, char** argv) {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  HandleSignals();
  // The job goes to standard output through the spooler; only the version goes through std::cout.
  frontend::StandardOutput output;
  int status = frontend::kExitSuccess;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& error) {
    status = frontend::ReportFailure(error, kReport);
  }
  status = frontend::StatusAfterOutput(status, output, kReport);
  if (status != frontend::kExitSuccess) WaitUntilReportIsRead();
  return status;
}
