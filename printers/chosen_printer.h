// SPDX-License-Identifier: Apache-2.0
// Which printer a command means. A printer is a queue of the print server whose printer
// description is tarken's (its model read from that description), or a local printer of the
// settings store, whose jobs go into its spool folder. The store remembers every printer that was
// ever opened as a queue (it holds the queue's sync state, options_sync.h), so a queue stays a
// queue when the server cannot be reached; only a printer that was never a queue is local.
//
// The printer named (-d, --printer, $LPDEST, $PRINTER):
//   a local printer of the store                the local printer; no print server is asked and
//                                               libcups is not loaded (print --queue of its name
//                                               is refused: the store holds one printer a name)
//   a queue of the server                       the queue
//   a queue the store remembers, server out     "cannot reach the print server HOST: ..." (exit 1)
//     of reach, or no longer on the server      "the print server has no tarken queue Q any more"
//   anything else                               the local printer of that name (which the store
//                                               may not hold: opening it says so)
// No printer named: lp's default destination, found as lp finds it (the user's lpoptions, then
// the machine's, then the server's default, with one request), when it is a tarken queue; else
// the local printer that the user made the default (`tarken printers default`), else the
// default printer (host::DefaultPrinterName()). A default destination that is a queue the store
// remembers fails as above when the server cannot be reached; one that is not tarken's is named
// in `foreign_default`, so that `tarken print` can refuse to print it into a local spool folder.
#pragma once

#include <optional>
#include <string>

#include "cups/print_service.h"
#include "host/settings_store.h"

namespace tarken::printers {

struct ChosenPrinter {
  std::string name;
  std::optional<cups::ServiceQueue> queue;  // nothing for a local printer
  // Why the print server could not be asked, when it could not and the printer is local.
  std::string server_problem;
  // lp's default destination when no printer was named and it is not a tarken queue; empty else.
  std::string foreign_default;
  // Whether the store holds the local default the user chose (printers default NAME).
  bool local_default_chosen = false;
};

struct PrinterWanted {
  std::string name;         // the printer named, or the default printer's name
  bool named = false;       // whether it was named rather than defaulted
  bool queue_only = false;  // only a queue will do (print --queue): the store's local printers are not looked at
};

// The printer the command means (above). Throws std::runtime_error for a queue the store remembers
// that the server cannot be asked about or no longer has, and host::InvalidRequest for a queue
// asked for by the name of a local printer.
ChosenPrinter ChoosePrinter(host::SettingsStore& store, const PrinterWanted& wanted);

// Whether the store remembers the printer as a queue of the print server.
bool IsRememberedQueue(host::SettingsStore& store, const std::string& name);

}  // namespace tarken::printers
