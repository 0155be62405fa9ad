// SPDX-License-Identifier: Apache-2.0
#include "frontend/failure_report.h"

#include <unistd.h>

#include <cstring>

#include "frontend/usage_error.h"
#include "host/host_error.h"
#include "host/sheet_steps.h"
#include "host/store_error.h"
#include "platform/posix_io.h"

namespace frontend {
namespace {

// Turns a failure into one message on standard error and an exit status. An exception is matched
// by its dynamic type against a table that gives the words around its text and its command-line
// status. The overload that takes a status then writes the message, hands it to the optional
// callback and adapts the status for the print service. Output that could not be flushed takes the
// same path.
struct FailureKind {
  bool (*is)(const std::exception& error);
  int status;  // on the command line
  std::string_view before;
  std::string_view after;
};

// Matches derived errors too, which is why the table's order matters; the pointer form of the cast
// yields null instead of throwing.
template <class Error>
bool Is(const std::exception& error) {
  return dynamic_cast<const Error*>(&error) != nullptr;
}

// The first kind that the error is; the more special kinds come before the kinds they derive from.
// Every other error is a failure with its own message.
constexpr FailureKind kFailureKinds[] = {
    {Is<UsageError>, kExitBadUsage, "", ""},
    {Is<tarken::host::SheetStepError>, kExitBadUsage, "", ""},
    {Is<tarken::host::PrinterNotInstalled>, kExitBadUsage, "", " (tarken printers list shows the installed printers)"},
    {Is<tarken::host::InvalidRequest>, kExitBadUsage, "", ""},
    {Is<tarken::host::StoreError>, kExitFailure, "settings store ", ""},
};

}  // namespace

int WriteMessage(std::string_view prefix, std::string_view message, bool every_line) {
  std::string text(prefix);
  for (std::size_t start = 0;;) {
    const std::size_t end = message.find('\n', start);
    text += message.substr(start, end == std::string_view::npos ? end : end + 1 - start);
    // A line end that closes the message ends the loop, so no bare prefix follows it: "a\nb\n"
    // with every_line gives two prefixed lines, not three.
    if (end == std::string_view::npos || end + 1 == message.size()) break;
    start = end + 1;
    if (every_line) text += prefix;
  }
  if (!text.ends_with('\n')) text += '\n';
  return platform::WriteAll(STDERR_FILENO, text.data(), text.size());
}

int ReportFailure(int status, const std::string& message, const FailureReport& report) {
  WriteMessage(report.prefix, message, report.statuses == ExitStatuses::kPrintService);
  if (report.show) report.show(message);
  // For the print service a usage error's 2 leaves as 1, while 0 stays 0.
  return report.statuses == ExitStatuses::kPrintService && status != kExitSuccess ? kExitFailure : status;
}

int ReportFailure(const std::exception& error, const FailureReport& report) {
  for (const FailureKind& kind : kFailureKinds) {
    if (kind.is(error)) {
      return ReportFailure(kind.status, std::string(kind.before) + error.what() + std::string(kind.after), report);
    }
  }
  return ReportFailure(kExitFailure, error.what(), report);
}

int StatusAfterOutput(int status, StandardOutput& output, const FailureReport& report) {
  const int error = output.Finish();
  if (error == 0) return status;
  return ReportFailure(kExitFailure, std::string("cannot write standard output: ") + std::strerror(error), report);
}

}  // namespace frontend
