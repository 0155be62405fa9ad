// SPDX-License-Identifier: Apache-2.0
#include "host/printer_platform_data.h"

#include <filesystem>

#include "host/plugin_session.h"
#include "platform/printer_data.h"
#include "platform/registry.h"

namespace tarken::host {

// Builds the registry texts of a model's driver and hands a printer's data to the platform.
// Install stores what DriverFileTexts returns, and PublishPrinter later reads it back from the
// store instead of building it again, so an opened printer shows the files recorded at its
// installation.
std::vector<RegistryText> DriverFileTexts(const PrinterDescription& description) {
  const std::string key = kPrinterDriversKey + std::string(description.model_name);
  return {
      {key, "Driver", std::filesystem::path(HostLibraryPath()).filename().string()},
      {key, "Data File", std::filesystem::path(PluginLibraryPath(description.model)).filename().string()},
  };
}

void PublishPrinter(SettingsStore& store, const PrinterRecord& printer) {
  platform::SetPrinterText(printer.name, kPrinterDataModelName, printer.model_name);
  for (const RegistryText& text : store.RegistryTexts(printer.name)) {
    platform::SetRegistryText(HKEY_LOCAL_MACHINE, text.path, text.name, text.text);
  }
}

}  // namespace tarken::host
