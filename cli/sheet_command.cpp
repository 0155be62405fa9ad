// `tarken sheet`: the printer's property sheet, scripted. Each call opens one sheet, runs its steps
// in order (sheet_steps.h) and ends the sheet; a sheet still open at the end is cancelled, so what
// no ok or apply took after the last change is not stored.
#include <iostream>

#include "cli/commands.h"
#include "cli/sheet_steps.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] sheet COMMAND\n"
    "  show [PAGE] [--json]      every page (or one) with its controls, as the sheet opens\n"
    "  do STEP...                run the steps on one sheet, in order:\n"
    "    click PAGE CONTROL          select PAGE CONTROL ITEM (ITEM: its text, or #N)\n"
    "    type PAGE CONTROL TEXT      paste PAGE CONTROL TEXT\n"
    "    focus PAGE CONTROL          dropdown PAGE CONTROL\n"
    "    defaults PAGE               show [PAGE] [--json]\n"
    "    apply                       ok                       cancel\n"
    "PAGE is a page's title in any case; CONTROL is a control's id or its caption.\n"
    "A sheet that ends without ok or apply after its last change is cancelled: nothing of that\n"
    "change is stored. A step that names no such page, control or item stops the run with exit\n"
    "status 2 before any step has run, and the sheet is cancelled.\n";

}  // namespace

int RunSheetCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.empty() || words[0] == "--help" || words[0] == "-h" ||
      (words.size() == 2 && (words[1] == "--help" || words[1] == "-h"))) {
    std::cout << kUsage;
    return words.empty() ? kExitBadUsage : kExitSuccess;
  }
  const std::string& command = words[0];
  if (command != "show" && command != "do") throw UsageError("sheet has no command '" + command + "'");
  const std::vector<SheetStep> steps = ParseSheetSteps(
      command == "show" ? words : std::vector<std::string>(words.begin() + 1, words.end()));
  if (steps.empty()) throw UsageError("sheet do needs at least one step");
  if (command == "show" && steps.size() != 1) throw UsageError("sheet show takes only [PAGE] [--json]");

  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  tarken::host::Printer printer(*store, global.printer);
  // Ends with the sheet cancelled if it is still open, also when a step fails.
  tarken::host::SheetDriver driver(printer);
  CheckSheetSteps(driver, steps);
  RunSheetSteps(driver, steps, std::cout);
  if (driver.is_open()) driver.Cancel();
  std::cout.flush();
  return std::cout ? kExitSuccess : kExitFailure;
}

}  // namespace cli
