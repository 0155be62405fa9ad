// SPDX-License-Identifier: Apache-2.0
// Printing to a queue of the print service through libcups's destination API. Each document goes
// through the host's print pipeline, so the job ticket of the session's options is inserted on the
// way, and the pipeline's spool job streams straight into the job's document request: nothing is
// copied to a temporary file and memory does not grow with the document.
//
// A job is created only once the pipeline opens its spool job (after the document proved to be
// PostScript); a job whose document fails on the way is cancelled, so it never prints. So is a
// job whose print is interrupted (interruption_watch.h).
//
// The queue is reached over the default connection to the server, as lp reaches it
// (print_server.h), never over one to the address the queue advertises, and nothing more is asked
// about it than the job's requests: the caller found it first.
#pragma once

#include <memory>
#include <string>

#include "cups/print_server.h"
#include "cups/print_service.h"

namespace tarken::cups {

class QueuePrinter final : public QueueConnection {
 public:
  // Connects to libcups's default server for the queue's jobs. Throws CupsError "cannot reach the
  // print server HOST: ...".
  explicit QueuePrinter(const std::string& queue);
  ~QueuePrinter() override;
  QueuePrinter(const QueuePrinter&) = delete;
  QueuePrinter& operator=(const QueuePrinter&) = delete;

  int Print(host::PluginSession& session, host::PrintRequest request,
            const std::vector<std::pair<std::string, std::string>>& job_attributes) override;
  int PrintAsIs(int input, const std::string& title,
                const std::vector<std::pair<std::string, std::string>>& job_attributes) override;

 private:
  class JobSink;

  std::string queue_;
  ServerConnection* connection_;                      // the shared one, or own_connection_
  std::unique_ptr<ServerConnection> own_connection_;  // for a cancel after a failed request
};

}  // namespace tarken::cups
