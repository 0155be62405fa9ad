// SPDX-License-Identifier: Apache-2.0
// The print service library's export: the service of queue_setup.h, queue_print.h and
// queue_directory.h.
//
// libcups ignores SIGPIPE for the whole process the first time it connects, so that a server that
// closes the connection gives its writes EPIPE rather than ending the process. Each call into the
// library ignores it for as long as the call lasts and then gives the caller back its own
// disposition, so that a command that asked the server something is still ended (and cleans up
// its job files) by a SIGPIPE, as every other command is.
#include <signal.h>

#include "cups/cups_error.h"
#include "cups/print_service.h"
#include "cups/queue_directory.h"
#include "cups/queue_print.h"
#include "cups/queue_setup.h"

namespace tarken::cups {
namespace {

// SIGPIPE ignored for its scope, and the disposition before it restored after it.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// A queue's connection whose every call runs as the service's calls do.
class PipeSafeQueueConnection final : public QueueConnection {
 public:
  explicit PipeSafeQueueConnection(const std::string& queue) {
    const PipeSignalIgnored ignored;
    printer_ = std::make_unique<QueuePrinter>(queue);
  }
  ~PipeSafeQueueConnection() override {
    const PipeSignalIgnored ignored;
    printer_.reset();
  }
  PipeSafeQueueConnection(const PipeSafeQueueConnection&) = delete;
  PipeSafeQueueConnection& operator=(const PipeSafeQueueConnection&) = delete;

  int Print(host::PluginSession& session, host::PrintRequest request,
            const std::vector<std::pair<std::string, std::string>>& job_attributes) override {
    const PipeSignalIgnored ignored;
    return printer_->Print(session, std::move(request), job_attributes);
  }
  int PrintAsIs(int input, const std::string& title,
                const std::vector<std::pair<std::string, std::string>>& job_attributes) override {
    const PipeSignalIgnored ignored;
    return printer_->PrintAsIs(input, title, job_attributes);
  }

 private:
  std::unique_ptr<QueuePrinter> printer_;
};

ServiceQueue ToServiceQueue(TarkenQueue queue) {
  ServiceQueue service_queue{std::move(queue.name), queue.model, {}};
  for (MarkedDefault& marked : queue.defaults) {
    service_queue.defaults.emplace_back(std::move(marked.keyword), std::move(marked.choice));
  }
  return service_queue;
}

class LibcupsPrintService final : public PrintService {
 public:
  std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri,
                                    const std::string& ppd) const override {
    const PipeSignalIgnored ignored;
    return cups::AddQueue(queue, device_uri, ppd);
  }
  void RemoveQueue(const std::string& queue) const override {
    const PipeSignalIgnored ignored;
    cups::RemoveQueue(queue);
  }
  std::unique_ptr<QueueConnection> OpenQueue(const std::string& queue) const override {
    return std::make_unique<PipeSafeQueueConnection>(queue);
  }

  QueueListing ListQueues() const override {
    const PipeSignalIgnored ignored;
    QueueListing listing;
    try {
      QueueDirectory directory;
      for (TarkenQueue& queue : directory.Queues()) listing.queues.push_back(ToServiceQueue(std::move(queue)));
      listing.default_destination = directory.DefaultDestination();
    } catch (const CupsError& error) {
      listing.problem = error.what();
    }
    return listing;
  }

  QueueLookup FindQueue(const std::string& name) const override {
    const PipeSignalIgnored ignored;
    QueueLookup lookup;
    try {
      QueueDirectory directory;
      if (std::optional<TarkenQueue> queue = directory.Find(name)) lookup.queue = ToServiceQueue(std::move(*queue));
    } catch (const CupsError& error) {
      lookup.problem = error.what();
    }
    return lookup;
  }

  void SetDefaultDestination(const std::string& queue) const override {
    const PipeSignalIgnored ignored;
    QueueDirectory().SetDefaultDestination(queue);
  }
  std::vector<std::pair<std::string, std::string>> UserOptions(const std::string& queue) const override {
    const PipeSignalIgnored ignored;
    return QueueDirectory().UserOptions(queue);
  }
  void SetUserOptions(const std::string& queue, const std::vector<std::string>& managed,
                      const std::vector<std::pair<std::string, std::string>>& values) const override {
    const PipeSignalIgnored ignored;
    QueueDirectory().SetUserOptions(queue, managed, values);
  }
};

}  // namespace
}  // namespace tarken::cups

const tarken::cups::PrintService* TarkenPrintService2() {
  static const tarken::cups::LibcupsPrintService service;
  return &service;
}
