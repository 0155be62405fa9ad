// SPDX-License-Identifier: Apache-2.0
#include "host/printer.h"

#include <algorithm>
#include <array>

#include "abi/oem_exports.h"
#include "host/host_error.h"
#include "host/printer_platform_data.h"
#include "host/spool_location.h"
#include "platform/property_sheet_page.h"

namespace tarken::host {
namespace {

// Installs, opens, resets and removes printers in the settings store, and moves option records and
// the job ticket between the store and the model's plug-in. Opening finds the model first,
// installing the default printer if it is missing, then publishes the printer to the platform, and
// only then starts the plug-in session on settings_. Adding, removing and resetting hold one
// WriteTransaction around both their checks and their writes, and the one that Install opens
// becomes part of it. An exception on the way leaves before Commit, so nothing of the change is
// kept.
constexpr DWORD kTicketInjectionPoint = 20;
// Room for more page records than any model fills.
constexpr std::size_t kPageRecordRoom = 8;

// The description of the model the store names for the printer.
const PrinterDescription& RecordedModel(const PrinterRecord& record) {
  const PrinterDescription* description = FindModelDescriptionNamed(record.model_name);
  if (description == nullptr) {
    throw HostError("printer '" + record.name + "' is installed for an unknown copier model '" + record.model_name +
                    "'");
  }
  return *description;
}

}  // namespace

void Printer::Install(SettingsStore& store, const std::string& name, const PrinterDescription& description) {
  RequireSpoolFolderNameFits(store.path(), name);
  WriteTransaction transaction(store);
  // No installed model is passed, because the printer has no record yet and a read that required
  // one would throw PrinterNotInstalled.
  PrinterSettings settings(store, name);
  PluginSession session(settings, description);
  std::array<PROPSHEETPAGE, kPageRecordRoom> records{};
  WORD count = 0;
  DWORD host_value = 0;
  // The call is made for the defaults that the plug-in stores while it runs; the records, count
  // and host value it fills in are not used.
  if (session.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(session.handle(), records.data(), &count,
                                                                            &host_value) != 1) {
    throw HostError("the plug-in did not describe its property pages for " + name);
  }
  session.ThrowIfStoreFailed();
  // The printer's record comes last: a printer without it is installed again from the start.
  store.SetRegistryTexts(name, DriverFileTexts(description));
  store.AddPrinter({name, description.model_name});
  transaction.Commit();
}

// The model is read with the printer's check (settings_store.h), so that a damaged model name is
// refused as damage rather than taken for another model.
const PrinterDescription& Printer::InstalledModel(SettingsStore& store, const std::string& name) {
  // An installed printer is found here without taking the write lock, so ordinary opens do not
  // wait for each other.
  if (const auto model = store.ReadValues(name).model_name) return RecordedModel({name, *model});
  if (name != DefaultPrinterName()) throw PrinterNotInstalled(name);
  WriteTransaction transaction(store);
  // Another process may have installed it while this one waited for the write lock.
  if (const auto model = store.ReadValues(name).model_name) return RecordedModel({name, *model});
  Install(store, name, DefaultModelDescription());
  transaction.Commit();
  return DefaultModelDescription();
}

// Members are initialized in the order the class declares them: description_ has to stay before
// settings_, which reads its model name, and session_ after settings_, so that the session is
// destroyed before the settings it works on.
Printer::Printer(SettingsStore& store, const std::string& name)
    : name_(name), description_(InstalledModel(store, name)), settings_(store, name, description_.model_name) {
  PublishPrinter(store, {name, description_.model_name});
  session_ = std::make_unique<PluginSession>(settings_, description_);
}

std::string Printer::JobTicket() {
  // Refresh drops the snapshot but not the pending layer, so options put there by
  // SetPendingOptions still shape this ticket.
  settings_.Refresh();
  char* block = nullptr;
  WORD length = 0;
  session_->Export<decltype(&OEMINSERTPSBEFORE)>("OEMINSERTPSBEFORE")(session_->handle(), kTicketInjectionPoint, &block,
                                                                      &length);
  session_->ThrowIfStoreFailed();
  if (block == nullptr) throw HostError("the plug-in returned no job ticket");
  // The text is copied by its length, not up to a zero byte; a length of 0 with a block gives an
  // empty ticket, not an error.
  return std::string(block, length);
}

void Printer::Add(SettingsStore& store, const std::string& name, int model) {
  const PrinterDescription* description = FindModelDescription(model);
  if (description == nullptr) {
    throw InvalidRequest("there is no copier model " + std::to_string(model) + " (models run from " +
                         std::to_string(kFirstCopierModel) + " to " + std::to_string(kLastCopierModel) + ")");
  }
  if (name.empty()) throw InvalidRequest("a printer needs a name");
  // A line break or tab in a name would break every listing of the printers, one a line.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    // The cast in the test keeps bytes of UTF-8 names out of the control range: 0xC3 as a signed
    // char is -61, below 0x20, but as an unsigned char it is 195.
    throw InvalidRequest("a printer's name cannot hold control characters (a line break, a tab)");
  }
  // The lock is taken before the name is looked up, so no other process can add the same name
  // between the check and the installation.
  WriteTransaction transaction(store);
  if (store.FindPrinter(name)) throw InvalidRequest("a printer named '" + name + "' is already installed");
  Install(store, name, *description);
  transaction.Commit();
}

void Printer::Remove(SettingsStore& store, const std::string& name) {
  WriteTransaction transaction(store);
  if (!store.FindPrinter(name)) throw PrinterNotInstalled(name);
  store.ForgetPrinter(name);
  transaction.Commit();
}

std::vector<InstalledPrinter> Printer::List(SettingsStore& store) {
  std::vector<InstalledPrinter> printers;
  // A single record with an unknown model makes the whole listing throw.
  for (const PrinterRecord& record : store.Printers()) printers.push_back({record.name, RecordedModel(record).model});
  return printers;
}

options::JobOptions Printer::LoadOptions() {
  settings_.Refresh();
  options::JobOptions record;
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    record.SetSlot(i, settings_.Get(static_cast<uint16_t>(options::kFirstSlotKey + i)));
  }
  return record;
}

void Printer::StoreOptions(const options::JobOptions& record) {
  SetPendingOptions(record);
  // This commits the whole pending layer, so values set earlier under other keys are stored along
  // with the slots.
  settings_.Commit();
}

void Printer::SetPendingOptions(const options::JobOptions& record) {
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    settings_.Set(static_cast<uint16_t>(options::kFirstSlotKey + i), record.Slot(i));
  }
}

void Printer::Reset(SettingsStore& store, const std::string& name) {
  WriteTransaction transaction(store);
  const auto record = store.FindPrinter(name);
  if (!record && name != DefaultPrinterName()) throw PrinterNotInstalled(name);
  // The model is looked up before the printer is forgotten, since its record goes too.
  const PrinterDescription& description = record ? RecordedModel(*record) : DefaultModelDescription();
  store.ForgetPrinter(name);
  Install(store, name, description);
  transaction.Commit();
}

}  // namespace tarken::host
