// SPDX-License-Identifier: Apache-2.0
#include "host/in_memory_printer.h"

namespace tarken::host {
namespace {

constexpr const char* kPrinterName = "in-memory printer";

}  // namespace

InMemoryPrinter::InMemoryPrinter(int model) : model_(model), store_(SettingsStore::OpenInMemory()) {
  Printer::Add(*store_, kPrinterName, model);
  printer_ = std::make_unique<Printer>(*store_, kPrinterName);
  // Read before any Print, whose StoreOptions call overwrites the installed options; defaults_
  // keeps this copy.
  defaults_ = printer_->LoadOptions();
}

// Members are destroyed in reverse order of declaration, so printer_ goes before store_, the store
// it was constructed on.
InMemoryPrinter::~InMemoryPrinter() = default;

PrintedJob InMemoryPrinter::Print(const options::JobOptions& record, const PrintRequest& request) {
  printer_->StoreOptions(record);
  return PrintDocument(printer_->session(), request);
}

}  // namespace tarken::host
