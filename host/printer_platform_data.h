// SPDX-License-Identifier: Apache-2.0
// The printer as the platform shows it to the plug-in: its model name as printer data value 2, and
// its driver's files in the registry under the key of its model. The platform keeps neither
// beyond the process, so the host writes the registry texts into the store when it installs the
// printer and hands both to the platform whenever it opens the printer.
#pragma once

#include <string>
#include <vector>

#include "host/printer_description.h"
#include "host/settings_store.h"
#include "platform/types.h"

namespace tarken::host {

// The registry texts that installing a printer of the model writes: its driver's key with "Driver",
// the host library's file name, and "Data File", the file name of the model's plug-in. Throws
// HostError when the host library's file cannot be found.
TARKEN_API std::vector<RegistryText> DriverFileTexts(const PrinterDescription& description);

// Hands the printer to the platform: its model name as printer data under its name, and the
// registry texts that the store keeps for it. Throws StoreError.
TARKEN_API void PublishPrinter(SettingsStore& store, const PrinterRecord& printer);

}  // namespace tarken::host
