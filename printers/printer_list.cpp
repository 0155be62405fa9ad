// SPDX-License-Identifier: Apache-2.0
#include "printers/printer_list.h"

#include "cups/print_server_presence.h"
#include "cups/print_service_library.h"
#include "host/host_error.h"
#include "host/printer.h"
#include "host/printer_description.h"
#include "printers/chosen_printer.h"
#include "printers/lpoptions_file.h"

namespace tarken::printers {

// Joins the print server's queues and the store's local printers, and settles which default comes
// first. A queue that is lp's default outranks the store's local default, both when listing and
// when changing it, so making a local printer the default can also mean removing the user's
// default queue.
PrinterListing ListPrinters(host::SettingsStore& store) {
  const cups::QueueListing queues =
      cups::PrintServerMayAnswer() ? cups::LoadPrintService().ListQueues() : cups::QueueListing{};
  PrinterListing listing{{}, queues.problem};
  // lp's default destination: the user's or the machine's options file's, else the server's.
  const std::string lp_default = DefaultDestinationInFiles().value_or(queues.server_default);
  bool queue_is_default = false;
  for (const cups::ServiceQueue& queue : queues.queues) {
    const bool is_default = queue.name == lp_default;
    queue_is_default = queue_is_default || is_default;
    listing.printers.push_back({queue.name, queue.model, true, is_default});
  }
  const std::string local_default = store.DefaultLocalPrinter().value_or(host::DefaultPrinterName());
  for (const host::InstalledPrinter& printer : host::Printer::List(store)) {
    // Opening a queue's printer adds a store record under the queue's name, so without this check
    // the queue would appear twice.
    if (IsRememberedQueue(store, printer.name)) continue;
    // If lp's default is "office" and no listed queue has that name, the local default is still
    // marked.
    listing.printers.push_back(
        {printer.name, printer.model, false, !queue_is_default && printer.name == local_default});
  }
  return listing;
}

// Queues are looked up first, so a queue wins over a local printer of the same name.
std::optional<std::string> MakeDefault(host::SettingsStore& store, const std::string& name) {
  const cups::PrintService& service = cups::LoadPrintService();
  const cups::QueueLookup lookup = service.FindQueue(name);
  if (lookup.queue) {
    SetUserDefaultDestination(lookup.queue->name);
    return std::nullopt;
  }
  if (!store.FindPrinter(name) && name != host::DefaultPrinterName()) {
    throw host::InvalidRequest("no printer named '" + name + "'" +
                               (lookup.problem.empty() ? "" : ", and " + lookup.problem) +
                               " (tarken printers list shows the printers)");
  }
  store.SetDefaultLocalPrinter(name);
  // Without the server's answer, nothing tells whether the user's default is a tarken queue, so
  // that default stays.
  if (!lookup.problem.empty()) return std::nullopt;
  const std::optional<std::string> own_default = OptionsFile::Read(UserOptionsPath()).DefaultDestination();
  // A default that is not found as a queue is kept for lp.
  if (own_default && service.FindQueue(*own_default).queue) SetUserDefaultDestination({});
  if (const cups::QueueLookup still = service.FindQueue({}); still.queue) {
    return "the print service's default, the queue " + still.queue->name +
           ", which its administrator chose, still comes before local printers; choose " + name +
           " with -d or $PRINTER";
  }
  return std::nullopt;
}

}  // namespace tarken::printers
