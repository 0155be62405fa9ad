#include "host/printer_settings.h"

#include <utility>

namespace tarken::host {

PrinterSettings::PrinterSettings(SettingsStore& store, std::string printer)
    : store_(store), printer_(std::move(printer)) {}

uint32_t PrinterSettings::Get(uint16_t key) const {
  if (const auto pending = pending_.find(key); pending != pending_.end()) return pending->second;
  return store_.Read(printer_, key).value_or(0);
}

void PrinterSettings::Set(uint16_t key, uint32_t value) { pending_[key] = value; }

void PrinterSettings::Commit() {
  store_.Commit(printer_, pending_);
  pending_.clear();
}

void PrinterSettings::Revert() { pending_.clear(); }

}  // namespace tarken::host
