// SPDX-License-Identifier: Apache-2.0
// How tarken, tarken-properties and the print service's filter answer a failure: one table from
// the kind of error to the exit status and the wording of its message on standard error. The
// programs differ only in their FailureReport: the start of their lines, the statuses the caller
// reads (a person at the command line, or the print service) and where else the message shows.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "frontend/exit_codes.h"
#include "frontend/standard_output.h"

namespace frontend {

enum class ExitStatuses {
  // 1 for a failure, 2 for bad usage or bad input (frontend/exit_codes.h).
  kCommandLine,
  // 1 for every failure: the print service stops a job whose filter exits with anything but 0,
  // and 1 is what its filters return. The print service reads each line of a filter's standard
  // error by its prefix, so every line of a message carries the report's prefix.
  kPrintService,
};

struct FailureReport {
  std::string_view prefix;  // before each message: "tarken: ", "ERROR: "
  ExitStatuses statuses = ExitStatuses::kCommandLine;
  // Also shows the message, as written without the prefix (the window's dialog); may be empty.
  std::function<void(const std::string& message)> show;
};

// Writes the message to standard error with `prefix` before its first line, or before every line
// when `every_line`, and a line end after it, in one write: a reader that takes the lines of many
// writers from one pipe (the print service, which reads every filter of a job and of other jobs)
// never finds another writer's line inside it. Returns 0 or the error number of the write.
int WriteMessage(std::string_view prefix, std::string_view message, bool every_line = false);

// Writes the error's message as its kind words it ("settings store ..." for the store's) and
// returns the exit status for its kind: bad usage, a bad sheet step and a request that the host
// refuses as bad input are 2 on the command line, every other error 1.
int ReportFailure(const std::exception& error, const FailureReport& report);

// Writes the message of a failure that no exception carries; returns the status.
int ReportFailure(int status, const std::string& message, const FailureReport& report);

// The program's status once its output is written out: output that did not reach standard output
// fails the program, whatever its status was, with one report "cannot write standard output: CAUSE".
int StatusAfterOutput(int status, StandardOutput& output, const FailureReport& report);

}  // namespace frontend
