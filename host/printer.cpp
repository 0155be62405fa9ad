#include "host/printer.h"

#include <array>

#include "host/host_error.h"
#include "host/printer_platform_data.h"
#include "platform/property_sheet_page.h"
#include "plugin/oem_exports.h"

namespace tarken::host {
namespace {

constexpr DWORD kTicketInjectionPoint = 20;
// Room for more page records than any model fills.
constexpr std::size_t kPageRecordRoom = 8;

}  // namespace

void Printer::Install(SettingsStore& store, const std::string& name) {
  if (store.FindPrinter(name)) return;
  const PrinterDescription& description = BuiltModelDescription();
  PrinterSettings settings(store, name);
  PluginSession session(settings, description);
  std::array<PROPSHEETPAGE, kPageRecordRoom> records{};
  WORD count = 0;
  DWORD host_value = 0;
  if (session.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(
          session.handle(), records.data(), &count, &host_value) != 1) {
    throw HostError("the plug-in did not describe its property pages for " + name);
  }
  session.ThrowIfStoreFailed();
  // The printer's record comes last: a printer without it is installed again from the start.
  store.SetRegistryTexts(name, DriverFileTexts(description.model_name));
  store.AddPrinter({name, description.model_name});
}

Printer::Printer(SettingsStore& store, const std::string& name) : name_(name), settings_(store, name) {
  Install(store, name);
  PublishPrinter(store, {name, BuiltModelDescription().model_name});
  session_ = std::make_unique<PluginSession>(settings_, BuiltModelDescription());
}

std::string Printer::JobTicket() {
  char* block = nullptr;
  WORD length = 0;
  session_->Export<decltype(&OEMINSERTPSBEFORE)>("OEMINSERTPSBEFORE")(
      session_->handle(), kTicketInjectionPoint, &block, &length);
  session_->ThrowIfStoreFailed();
  if (block == nullptr) throw HostError("the plug-in returned no job ticket");
  return std::string(block, length);
}

void Printer::Reset(SettingsStore& store, const std::string& name) {
  store.ForgetPrinter(name);
  Install(store, name);
}

}  // namespace tarken::host
