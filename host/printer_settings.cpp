#include "host/printer_settings.h"

#include <utility>

namespace tarken::host {

PrinterSettings::PrinterSettings(SettingsStore& store, std::string printer)
    : store_(store), printer_(std::move(printer)) {}

uint32_t PrinterSettings::Get(uint16_t key) {
  if (const auto pending = pending_.find(key); pending != pending_.end()) return pending->second;
  if (!snapshot_ || snapshot_epoch_ != store_.epoch()) {
    snapshot_ = store_.ReadValues(printer_);
    snapshot_epoch_ = store_.epoch();
  }
  const auto committed = snapshot_->find(key);
  return committed == snapshot_->end() ? 0 : committed->second;
}

void PrinterSettings::Set(uint16_t key, uint32_t value) { pending_[key] = value; }

void PrinterSettings::Commit() {
  store_.Commit(printer_, pending_);
  pending_.clear();
  snapshot_.reset();
}

void PrinterSettings::Revert() { pending_.clear(); }

void PrinterSettings::Refresh() { snapshot_.reset(); }

}  // namespace tarken::host
