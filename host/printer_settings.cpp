#include "host/printer_settings.h"

#include <utility>

#include "host/host_error.h"

namespace tarken::host {

PrinterSettings::PrinterSettings(SettingsStore& store, std::string printer, std::optional<std::string> installed_model)
    : store_(store), printer_(std::move(printer)), installed_model_(std::move(installed_model)) {}

uint32_t PrinterSettings::Get(uint16_t key) {
  if (const auto pending = pending_.find(key); pending != pending_.end()) return pending->second;
  if (!snapshot_ || snapshot_epoch_ != store_.epoch()) {
    PrinterValues read = store_.ReadValues(printer_);
    if (installed_model_ && !read.model_name) throw PrinterNotInstalled(printer_);
    if (installed_model_ && *read.model_name != *installed_model_) {
      throw HostError("printer '" + printer_ + "' was installed again, for another copier model, while this command ran");
    }
    snapshot_ = std::move(read.values);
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
