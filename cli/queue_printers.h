// SPDX-License-Identifier: Apache-2.0
// The print service's queues as tarken's printers. A printer is a queue of the print server whose
// printer description is tarken's (its model read from that description), or a local printer of
// the settings store, whose jobs go into its spool folder; a queue and a local printer of one name
// are the queue. Without a print server every printer is local, as it always was.
//
// Which printer a command means is found as lp finds its destination: the one named (-d,
// --printer, $LPDEST, $PRINTER), else lp's default destination when it is a tarken queue, else
// the local printer that the user made the default (SettingsStore::DefaultLocalPrinter), else
// the default printer (DefaultPrinterName()).
//
// One set of options per user and queue. The user's record in the store and the user's own
// options for the queue (what lpoptions -p QUEUE -o writes and print dialogs read) are kept in
// step, the record being derived as lp derives a job's options:
//
//   record = the model's first-time defaults
//            <- the queue description's defaults (the administrator's, lpadmin -o)
//            <- the user's own options for the queue (any tarken field but the password)
//            <- the password, which only the store holds
//
// Every command that changes the record writes the user's own options back in the same command:
// each field that differs from the queue's defaults, and no other (never the password). Every
// command that opens a queue's printer first brings the two sides in step, field by field, against
// the sync state that the store keeps for the queue (SettingsStore::QueueSyncState): the user's
// own options and the queue's defaults as they were at the last synchronisation.
//
//   own option in lpoptions        store's value           result
//   changed since the sync state   any                     lpoptions' (removed: the queue's default)
//   unchanged, present             any                     the store's, written to lpoptions
//   unchanged, absent              the old queue default   the queue's default as it is now
//   unchanged, absent              another value           the store's, written to lpoptions
//
// Without a sync state every field counts as changed on the lpoptions side. So the later change
// wins whichever side it was made on, and lp, a print dialog and tarken print the same ticket.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cups/print_service.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/job_options.h"

namespace cli {

struct ChosenPrinter {
  std::string name;
  std::optional<tarken::cups::ServiceQueue> queue;  // nothing for a local printer
  std::string server_problem;                       // why the print server could not be asked; empty when it was
};

// The printer the command means. Asks the print server only when the name can name a queue or
// no name was given; a server that cannot be asked leaves the local printers.
ChosenPrinter ChoosePrinter(const GlobalOptions& global, tarken::host::SettingsStore& store);

// Opens the chosen printer in the store. A queue's record is installed on first use for the
// queue's model and brought in step (above), in one write transaction. Throws what Printer
// throws; PrinterNotInstalled names the server's problem when it could not be asked.
std::unique_ptr<tarken::host::Printer> OpenChosenPrinter(tarken::host::SettingsStore& store,
                                                         const ChosenPrinter& chosen);

// The record's options that differ from the queue's defaults, as NAME=VALUE (never the
// password): the user's own options for the queue (above), and a job's options as attributes.
std::vector<std::pair<std::string, std::string>> OwnOptions(const tarken::cups::ServiceQueue& queue,
                                                            const options::JobOptions& record);

// Writes the user's own options for the chosen queue from the record (above); nothing for a
// local printer. Throws the print service's error.
void PublishOptions(tarken::host::SettingsStore& store, const ChosenPrinter& chosen, const options::JobOptions& record);

// The name of the user who runs the command, as the print server gets it for a job.
std::string UserName();

}  // namespace cli
