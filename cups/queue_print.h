// Printing to a queue of the print service through libcups's destination API. Each document goes
// through the host's print pipeline, so the job ticket of the session's options is inserted on the
// way, and the pipeline's spool job streams straight into the job's document request: nothing is
// copied to a temporary file and memory does not grow with the document.
//
// A job is created only once the pipeline opens its spool job (after the document proved to be
// PostScript); a job whose document fails on the way is cancelled, so it never prints.
#pragma once

#include <string>

#include "cups/cups_handles.h"
#include "cups/print_service.h"

namespace tarken::cups {

class QueuePrinter final : public QueueConnection {
 public:
  // Finds the queue on libcups's default server and connects to it. Throws CupsError with the
  // server's message when there is no such queue or the server cannot be reached.
  explicit QueuePrinter(const std::string& queue);
  ~QueuePrinter() override;
  QueuePrinter(const QueuePrinter&) = delete;
  QueuePrinter& operator=(const QueuePrinter&) = delete;

  int Print(host::PluginSession& session, host::PrintRequest request) override;

 private:
  class JobSink;
  void Connect();

  std::string queue_;
  Destination destination_;
  HttpConnection http_;
  DestinationInfo info_;
};

}  // namespace tarken::cups
