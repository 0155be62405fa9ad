// The print service library's export: the service of queue_setup.h and queue_print.h.
#include "cups/print_service.h"
#include "cups/queue_print.h"
#include "cups/queue_setup.h"

namespace tarken::cups {
namespace {

class LibcupsPrintService final : public PrintService {
 public:
  std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri,
                                    const std::string& ppd) const override {
    return cups::AddQueue(queue, device_uri, ppd);
  }
  void RemoveQueue(const std::string& queue) const override { cups::RemoveQueue(queue); }
  std::unique_ptr<QueueConnection> OpenQueue(const std::string& queue) const override {
    return std::make_unique<QueuePrinter>(queue);
  }
};

}  // namespace
}  // namespace tarken::cups

const tarken::cups::PrintService* TarkenPrintService2() {
  static const tarken::cups::LibcupsPrintService service;
  return &service;
}
