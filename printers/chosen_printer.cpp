// SPDX-License-Identifier: Apache-2.0
#include "printers/chosen_printer.h"

#include <stdexcept>

#include "cups/print_server_presence.h"
#include "cups/print_service_library.h"
#include "cups/queue_name.h"
#include "host/host_error.h"
#include "printers/lpoptions_file.h"

namespace tarken::printers {
namespace {

[[noreturn]] void FailRemembered(const std::string& name, const cups::QueueLookup& lookup) {
  if (!lookup.problem.empty()) throw std::runtime_error(lookup.problem + " (" + name + " is one of its queues)");
  throw std::runtime_error("the print server has no tarken queue " + name + " any more (tarken printers remove " +
                           name + " forgets its options)");
}

ChosenPrinter Named(host::SettingsStore& store, const PrinterWanted& wanted) {
  ChosenPrinter chosen{wanted.name, std::nullopt, {}, {}, false};
  const bool remembered = IsRememberedQueue(store, wanted.name);
  if (!remembered && !wanted.queue_only && store.FindPrinter(wanted.name)) return chosen;
  if (!cups::IsQueueName(wanted.name)) return chosen;
  // Only a queue will do for print --queue: the server is asked even where none seems to be.
  if (!remembered && !wanted.queue_only && !cups::PrintServerMayAnswer()) return chosen;
  const cups::QueueLookup lookup = cups::LoadPrintService().FindQueue(wanted.name);
  if (lookup.queue && !remembered && store.FindPrinter(wanted.name)) {
    // The store holds one printer of a name: a local printer's options are not taken for a queue's.
    throw host::InvalidRequest("the queue " + wanted.name + " has the name of a local printer, which -d " +
                               wanted.name +
                               " means; to print to the queue, forget the local printer first "
                               "(tarken printers remove " +
                               wanted.name + ")");
  }
  if (lookup.queue) {
    chosen.queue = lookup.queue;
    return chosen;
  }
  if (remembered) FailRemembered(wanted.name, lookup);
  chosen.server_problem = lookup.problem;
  return chosen;
}

ChosenPrinter Defaulted(host::SettingsStore& store, const PrinterWanted& wanted) {
  const std::optional<std::string> local_default = store.DefaultLocalPrinter();
  ChosenPrinter chosen{local_default.value_or(wanted.name), std::nullopt, {}, {}, local_default.has_value()};
  const std::optional<std::string> in_files = DefaultDestinationInFiles();
  // Where no server may answer, the local default serves, and libcups is never loaded.
  if (!in_files && !cups::PrintServerMayAnswer()) return chosen;
  const cups::PrintService& service = cups::LoadPrintService();
  cups::QueueLookup lookup = service.FindQueue(in_files.value_or(std::string()));
  // A default in the files that the server does not have leaves the server's, as for lp.
  if (in_files && lookup.problem.empty() && lookup.destination.empty()) lookup = service.FindQueue({});
  if (lookup.queue) {
    chosen.name = lookup.queue->name;
    chosen.queue = lookup.queue;
    return chosen;
  }
  if (!lookup.problem.empty() && in_files && IsRememberedQueue(store, *in_files)) FailRemembered(*in_files, lookup);
  chosen.server_problem = lookup.problem;
  chosen.foreign_default = lookup.destination;
  return chosen;
}

}  // namespace

bool IsRememberedQueue(host::SettingsStore& store, const std::string& name) {
  return store.QueueSyncState(name).has_value();
}

ChosenPrinter ChoosePrinter(host::SettingsStore& store, const PrinterWanted& wanted) {
  return wanted.named ? Named(store, wanted) : Defaulted(store, wanted);
}

}  // namespace tarken::printers
