// `tarken sheet`: the printer's property sheet, scripted. Each call opens one sheet, runs its steps
// in order (host/sheet_steps.h) and ends the sheet; a sheet still open at the end is cancelled, so what
// no ok or apply took after the last change is not stored.
#include <algorithm>
#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/queue_printers.h"
#include "cli/sheet_view.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/sheet_steps.h"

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
    "status 2 before any step has run, and the sheet is cancelled. A step that fails when it runs\n"
    "stops the run with nothing stored, also what an earlier apply took.\n";

using tarken::host::SheetStep;

// The command line's hands: the platform's user input, and shows written to standard output.
class CommandLineHands final : public tarken::host::PlatformInputHands {
 public:
  using PlatformInputHands::PlatformInputHands;
  void Show(const tarken::host::SheetPage* page, bool json) override {
    WriteSheet(driver(), page, json, std::cout);
  }
};

bool StoresOptions(const SheetStep& step) {
  return step.action == tarken::host::StepAction::kApply || step.action == tarken::host::StepAction::kOk;
}

// Runs the steps on one sheet; false when standard output failed, and then nothing is stored.
bool RunSteps(const GlobalOptions& global, const std::vector<std::string>& step_words, bool show_only) {
  const std::vector<SheetStep> steps = tarken::host::ParseSheetSteps(step_words);
  if (steps.empty()) throw UsageError("sheet do needs at least one step");
  if (show_only && steps.size() != 1) throw UsageError("sheet show takes only [PAGE] [--json]");

  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const ChosenPrinter chosen = ChoosePrinter(global, *store);
  // A run that may store holds the write lock from before the pages first load the record until
  // its last step, and stores what it applied only once every step has run.
  std::optional<tarken::host::WriteTransaction> transaction;
  if (std::any_of(steps.begin(), steps.end(), StoresOptions)) transaction.emplace(*store);
  const auto opened = OpenChosenPrinter(*store, chosen);
  tarken::host::Printer& printer = *opened;
  {
    // Ends with the sheet cancelled if it is still open, also when a step fails.
    tarken::host::SheetDriver driver(printer);
    tarken::host::CheckSheetSteps(driver, steps);
    CommandLineHands hands(driver);
    tarken::host::RunSheetSteps(driver, steps, hands);
    if (driver.is_open()) driver.Cancel();
  }
  std::cout.flush();
  if (!std::cout) return false;
  if (transaction) {
    PublishOptions(*store, chosen, printer.LoadOptions());
    transaction->Commit();
  }
  return true;
}

}  // namespace

int RunSheetCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.empty() || words[0] == "--help" || words[0] == "-h" ||
      (words.size() == 2 && (words[1] == "--help" || words[1] == "-h"))) {
    std::cout << kUsage;
    return words.empty() ? kExitBadUsage : kExitSuccess;
  }
  const std::string& command = words[0];
  if (command != "show" && command != "do") throw UsageError("sheet has no command '" + command + "'");
  try {
    const bool written = RunSteps(
        global, command == "show" ? words : std::vector<std::string>(words.begin() + 1, words.end()),
        command == "show");
    return written ? kExitSuccess : kExitFailure;
  } catch (const tarken::host::SheetStepError& error) {
    throw UsageError(error.what());
  }
}

}  // namespace cli
