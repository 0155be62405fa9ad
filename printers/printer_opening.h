// SPDX-License-Identifier: Apache-2.0
// Opening the printer a command means (chosen_printer.h) with its one set of options: a local
// printer as the store holds it; a queue on its record kept in step with the user's own options
// for it (options_sync.h), installed in the store for the queue's model on first use.
//
//   read-only commands   OpenChosenPrinter: a record already in step is only read (no write
//                        lock, so a read-only store serves it); one out of step is brought in step
//                        and published first, as a PrinterChange with no change of its own
//   changes              PrinterChange: the store's write lock from before the record is read
//                        until Commit, which stores the change and publishes a queue's options;
//                        dropped without Commit, it changes nothing
//   the window's Apply   PublishOptions after the host stored it: what the store holds alone
//                        reaches the user's own options
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/printer.h"
#include "host/settings_store.h"
#include "printers/chosen_printer.h"
#include "printers/description_options.h"
#include "printers/queue_options.h"

namespace tarken::printers {

// Opens the chosen printer (above). Throws what host::Printer throws (PrinterNotInstalled names
// the server's problem when it could not be asked), and what PrinterChange throws when it must
// bring a queue's record in step.
std::unique_ptr<host::Printer> OpenChosenPrinter(host::SettingsStore& store, const ChosenPrinter& chosen);

// What a queue's printer is opened with (printer_opening.cpp).
struct QueueSide;

// A change of the chosen printer's record. It is the outermost write transaction of its store:
// its Commit makes the store's commits in the order options_sync.h gives.
class PrinterChange {
 public:
  // Takes the store's write lock and opens the printer, a queue's record in step. Throws
  // StoreError (the lock not had in time, a store that may only be read), what host::Printer
  // throws, and std::runtime_error for an options file that cannot be read.
  PrinterChange(host::SettingsStore& store, const ChosenPrinter& chosen);
  ~PrinterChange();
  PrinterChange(const PrinterChange&) = delete;
  PrinterChange& operator=(const PrinterChange&) = delete;

  host::Printer& printer() { return *printer_; }

  // Sets the user's own value of a description option (description_options.h) for the queue;
  // nothing: the queue's default again. Only for a queue.
  void SetOwnDescriptionValue(std::string_view keyword, std::optional<std::string> value);

  // A queue's record becomes the queue's defaults, with none of the user's own options left
  // (password included). Only for a queue.
  void ResetToQueueDefaults();

  // Stores the change and, for a queue, publishes the user's own options (options_sync.h). Throws
  // StoreError, or std::runtime_error naming the options file and the cause; then neither side
  // has changed.
  void Commit();

  // The printer, for the rest of the command, once committed.
  std::unique_ptr<host::Printer> TakePrinter() { return std::move(printer_); }

 private:
  void Publish();
  void PutBack();

  host::SettingsStore& store_;
  std::optional<host::WriteTransaction> transaction_;
  std::unique_ptr<host::Printer> printer_;
  std::unique_ptr<QueueSide> queue_;
};

// The chosen printer for a run of sheet steps (tarken sheet do, the window's pictures): when a step
// may store, a PrinterChange, so that the run holds the store's write lock from the pages' first
// read to its last step and stores only once every step has run; else opened to be read only.
class SheetRunPrinter {
 public:
  // Throws what PrinterChange and OpenChosenPrinter throw.
  SheetRunPrinter(host::SettingsStore& store, const ChosenPrinter& chosen, bool may_store);

  host::Printer& printer() { return change_ ? change_->printer() : *opened_; }
  // Stores what the steps applied and publishes a queue's options (PrinterChange::Commit);
  // nothing for a run that may not store.
  void Commit();

 private:
  std::optional<PrinterChange> change_;
  std::unique_ptr<host::Printer> opened_;
};

// Publishes a queue's record as the store holds it (the window's Apply stores through the host,
// without the print service); nothing for a local printer. Throws what PrinterChange throws.
void PublishOptions(host::SettingsStore& store, const ChosenPrinter& chosen);

// The record's options that differ from the queue's defaults, by keyword (never the password):
// what a job whose document the server's chain converts carries as its attributes, for the
// filter's ticket.
OptionValues QueueJobOptions(const cups::ServiceQueue& queue, const options::JobOptions& record);

// A queue's description options (description_options.h) with the value the user's jobs get: the
// user's own, else the queue's default; empty for a local printer. Throws std::runtime_error for an
// options file that cannot be read.
struct DescriptionValue {
  const DescriptionOption* option;
  std::string value;
  std::string queue_default;  // the queue's, or the description's when the queue marks none
  bool own = false;           // the user's own value, not the queue's default
};
std::vector<DescriptionValue> DescriptionValues(const ChosenPrinter& chosen);

}  // namespace tarken::printers
