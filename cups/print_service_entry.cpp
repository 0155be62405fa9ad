// SPDX-License-Identifier: Apache-2.0
// The print service library's export: the service of queue_setup.h, queue_print.h and
// queue_directory.h, each call with SIGPIPE ignored only while it runs (broken_pipes_ignored.h).
#include "cups/broken_pipes_ignored.h"
#include "cups/cups_error.h"
#include "cups/print_service.h"
#include "cups/queue_directory.h"
#include "cups/queue_print.h"
#include "cups/queue_setup.h"

namespace tarken::cups {
namespace {

// Puts the libcups-based queue classes behind the PrintService interface. Adding, removing and
// opening a queue let errors reach the caller as exceptions, while the two lookups turn a
// CupsError into the `problem` text of their result. Each lookup makes a QueueDirectory for the
// one call and moves the strings of its TarkenQueue results into ServiceQueue, keeping the order
// of the marked defaults.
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
    const BrokenPipesIgnored ignored;
    // The qualifier is needed: a plain AddQueue would name this member function and call itself.
    return cups::AddQueue(queue, device_uri, ppd);
  }
  void RemoveQueue(const std::string& queue) const override {
    const BrokenPipesIgnored ignored;
    cups::RemoveQueue(queue);
  }
  std::unique_ptr<QueueConnection> OpenQueue(const std::string& queue) const override {
    const BrokenPipesIgnored ignored;
    // The guard ends with this call, so QueuePrinter sets its own in each print and in its
    // destructor.
    return std::make_unique<QueuePrinter>(queue);
  }

  QueueListing ListQueues() const override {
    const BrokenPipesIgnored ignored;
    QueueListing listing;
    try {
      // Made inside the try because its connection member may have to connect first, and that can
      // throw CupsError.
      QueueDirectory directory;
      for (TarkenQueue& queue : directory.Queues(listing.server_default)) {
        listing.queues.push_back(ToServiceQueue(std::move(queue)));
      }
    } catch (const CupsError& error) {
      listing.problem = error.what();
    }
    return listing;
  }

  QueueLookup FindQueue(const std::string& name) const override {
    const BrokenPipesIgnored ignored;
    QueueLookup lookup;
    try {
      QueueDirectory directory;
      if (std::optional<TarkenQueue> queue = directory.Find(name, lookup.destination)) {
        lookup.queue = ToServiceQueue(std::move(*queue));
      }
    } catch (const CupsError& error) {
      // `destination` may already be filled here: Find sets it before it fetches the description,
      // so a failed fetch leaves a name, a problem and no queue.
      lookup.problem = error.what();
    }
    return lookup;
  }
};

}  // namespace
}  // namespace tarken::cups

const tarken::cups::PrintService* TarkenPrintService3() {
  static const tarken::cups::LibcupsPrintService service;
  return &service;
}
