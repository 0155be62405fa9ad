// SPDX-License-Identifier: Apache-2.0
// `tarken about`: opens the printer's About box as the host does, with no display, and prints the
// line that the plug-in shows in it.
#include <iostream>

#include "cli/commands.h"
#include "cli/json.h"
#include "host/about_driver.h"
#include "host/printer.h"
#include "host/settings_store.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] about [--json]\n"
    "Opens the driver's About box, prints the line it shows (the driver's files as the registry\n"
    "lists them) and closes it with OK. --json prints {\"text\": LINE}.\n";

}  // namespace

int RunAboutCommand(const GlobalOptions& options, const std::vector<std::string>& words) {
  if (AsksForHelp(words)) {
    std::cout << kUsage;
    return kExitSuccess;
  }
  const bool json = words.size() == 1 && words[0] == "--json";
  if (!words.empty() && !json) throw UsageError("about takes only --json, not '" + words.front() + "'");
  const auto store = tarken::host::SettingsStore::Open(options.store_path);
  const auto printer = OpenWantedPrinter(*store, options);
  const tarken::host::AboutBoxResult about = tarken::host::RunAboutBox(*printer);
  if (json) {
    std::cout << "{\"text\": " << JsonString(about.line) << "}\n";
  } else {
    std::cout << about.line << "\n";
  }
  return kExitSuccess;
}

}  // namespace cli
