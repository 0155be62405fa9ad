// SPDX-License-Identifier: Apache-2.0
// A printer that lives only in memory, for front ends that take each job's options from its own
// request rather than from a user's settings store (the print service's filter, the printer
// application): an in-memory settings store holds one printer of the copier model, installed with
// the model's first-time defaults, and its session with the model's plug-in stays open, so that
// many jobs pay for loading the plug-in once.
//
// Every job prints with a whole record: Print stores all 70 slots before it prints, so nothing of
// an earlier job's options reaches the next. Like the rest of the host it runs on the platform's
// one thread (platform/single_thread.h).
#pragma once

#include <memory>

#include "host/print_job.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "platform/types.h"

namespace tarken::host {

class TARKEN_API InMemoryPrinter {
 public:
  // Installs the printer for the copier model. Throws InvalidRequest for a model outside 1 to 11,
  // HostError when its plug-in does not load.
  explicit InMemoryPrinter(int model);
  ~InMemoryPrinter();
  InMemoryPrinter(const InMemoryPrinter&) = delete;
  InMemoryPrinter& operator=(const InMemoryPrinter&) = delete;

  int model() const { return model_; }
  // The model's first-time defaults, as the plug-in stored them when the printer was installed.
  const options::JobOptions& defaults() const { return defaults_; }

  // Prints the document with the record's options (print_job.h says what it throws and leaves).
  PrintedJob Print(const options::JobOptions& record, const PrintRequest& request);

 private:
  int model_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Printer> printer_;
  options::JobOptions defaults_;
};

}  // namespace tarken::host
