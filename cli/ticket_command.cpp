// SPDX-License-Identifier: Apache-2.0
// `tarken ticket`: the job ticket that the plug-in writes into every job for the stored options.
#include <iostream>

#include "cli/commands.h"
#include "host/printer.h"
#include "host/settings_store.h"

namespace cli {

int RunTicketCommand(const GlobalOptions& options, const std::vector<std::string>& words) {
  if (AsksForHelp(words)) {
    std::cout << "usage: tarken [--store PATH] [--printer NAME] ticket\n"
                 "Writes the job ticket, exactly as the plug-in inserts it into a job, for the stored options.\n";
    return kExitSuccess;
  }
  if (!words.empty()) throw UsageError("ticket takes no arguments, not '" + words.front() + "'");
  const auto store = tarken::host::SettingsStore::Open(options.store_path);
  const auto printer = OpenWantedPrinter(*store, options);
  const std::string ticket = printer->JobTicket();
  std::cout << ticket;
  return kExitSuccess;
}

}  // namespace cli
