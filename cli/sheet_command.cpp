// SPDX-License-Identifier: Apache-2.0
// `tarken sheet`: the printer's property sheet, scripted. Each call opens one sheet, runs its steps
// in order (host/sheet_steps.h) and ends the sheet; a sheet still open at the end is cancelled, so what
// no ok or apply took after the last change is not stored.
#include <iostream>
#include <ostream>
#include <set>
#include <string_view>
#include <utility>

#include "abi/conflict_dialog.h"
#include "cli/commands.h"
#include "cli/secret_input.h"
#include "cli/sheet_view.h"
#include "cli/subcommand_table.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/sheet_steps.h"
#include "platform/window_kind.h"
#include "platform/window_tree.h"
#include "printers/printer_opening.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] sheet COMMAND\n"
    "  show [PAGE] [--json]      every page (or one) with its controls, as the sheet opens\n"
    "  do STEP...                run the steps on one sheet, in order:\n"
    "    click PAGE CONTROL          select PAGE CONTROL ITEM (ITEM: its text, or #N)\n"
    "    type PAGE CONTROL TEXT      paste PAGE CONTROL TEXT\n"
    "      (TEXT - reads it from standard input: the only way to give a password)\n"
    "    focus PAGE CONTROL          dropdown PAGE CONTROL\n"
    "    defaults PAGE               show [PAGE] [--json]\n"
    "    apply                       ok                       cancel\n"
    "    conflict ok|cancel|ignore   the answer to the option-conflict dialog that a later\n"
    "                                apply or ok opens (apply offers Ignore, ok offers Cancel)\n"
    "PAGE is a page's title in any case; CONTROL is a control's id or its caption.\n"
    "A sheet that ends without ok or apply after its last change is cancelled: nothing of that\n"
    "change is stored. A step that names no such page, control or item stops the run with exit\n"
    "status 2 before any step has run, and the sheet is cancelled. A step that fails when it runs\n"
    "stops the run with nothing stored, also what an earlier apply took.\n";

using tarken::host::SheetStep;

// A conflict dialog as it showed: the two options, the list's lines (keyword, option now, option
// after OK, tab-separated) and the button that answered it.
void WriteConflict(const tarken::host::ShownConflict& shown, std::ostream& out) {
  out << "option conflict: " << shown.keyword1 << " \"" << shown.option1 << "\" and " << shown.keyword2 << " \""
      << shown.option2 << "\"\n";
  std::string_view list = shown.list;
  while (!list.empty()) {
    const std::size_t end = list.find("\r\n");
    out << "  " << list.substr(0, end) << "\n";
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 2);
  }
  const char* answer = shown.answer == conflict_controls::kOk       ? "OK"
                       : shown.answer == conflict_controls::kCancel ? "Cancel"
                                                                    : "Ignore";
  out << "answered " << answer << "\n";
}

bool TakesText(const SheetStep& step) {
  return step.action == tarken::host::StepAction::kType || step.action == tarken::host::StepAction::kPaste;
}

// The command line's hands: the platform's user input, and shows written to standard output. A
// password edit takes only text that came from standard input (secret_input.h).
class CommandLineHands final : public tarken::host::PlatformInputHands {
 public:
  CommandLineHands(tarken::host::SheetDriver& driver, std::set<const SheetStep*> read_from_input)
      : PlatformInputHands(driver), read_from_input_(std::move(read_from_input)) {}
  bool Gesture(const SheetStep& step, const tarken::host::StepTarget& target) override {
    const auto control = platform::DescribeWindow(target.control);
    if (TakesText(step) && !step.argument.empty() && !read_from_input_.contains(&step) && control &&
        (control->style & platform::kStylePassword) != 0) {
      throw UsageError(step.name + " " + step.page + " " + step.control +
                       ": a password is never taken from the command line, where every user can "
                       "read it; give the text - and the password on standard input");
    }
    return PlatformInputHands::Gesture(step, target);
  }
  void Show(const tarken::host::SheetPage* page, bool json) override { WriteSheet(driver(), page, json, std::cout); }
  // Each conflict dialog that the press opened, as it showed, and its answer.
  void Press(tarken::host::StepAction button) override {
    PlatformInputHands::Press(button);
    for (const tarken::host::ShownConflict& shown : conflicts()) {
      WriteConflict(shown, std::cout);
      if (shown.answer == conflict_controls::kCancel) {
        const char* step = button == tarken::host::StepAction::kOk ? "ok" : "apply";
        std::cerr << "tarken: " << step << ": answered Cancel in the option-conflict dialog: nothing of the " << step
                  << " was stored\n";
      }
    }
  }

 private:
  std::set<const SheetStep*> read_from_input_;
};

// The text "-" of a type or paste step is read from standard input, once, before the store is
// opened; returns those steps.
std::set<const SheetStep*> ReadTextsFromInput(std::vector<SheetStep>& steps) {
  std::set<const SheetStep*> read;
  for (SheetStep& step : steps) {
    if (!TakesText(step) || step.argument != kFromInput) continue;
    if (!read.empty()) throw UsageError("only one step can read its text from standard input");
    step.argument = ReadSecret(step.page + " " + step.control + ": ");
    read.insert(&step);
  }
  return read;
}

// Runs the steps on one sheet; false when standard output failed, and then nothing is stored.
bool RunSteps(const GlobalOptions& global, const std::vector<std::string>& step_words, bool show_only) {
  std::vector<SheetStep> steps = tarken::host::ParseSheetSteps(step_words);
  if (steps.empty()) throw UsageError("sheet do needs at least one step");
  if (show_only && steps.size() != 1) throw UsageError("sheet show takes only [PAGE] [--json]");
  std::set<const SheetStep*> read_from_input = ReadTextsFromInput(steps);

  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const tarken::printers::ChosenPrinter chosen = tarken::printers::ChoosePrinter(*store, WantedPrinter(global));
  tarken::printers::SheetRunPrinter opened(*store, chosen, tarken::host::StepsMayStore(steps));
  tarken::host::Printer& printer = opened.printer();
  {
    // Ends with the sheet cancelled if it is still open, also when a step fails.
    tarken::host::SheetDriver driver(printer);
    tarken::host::CheckSheetSteps(driver, steps);
    CommandLineHands hands(driver, std::move(read_from_input));
    tarken::host::RunSheetSteps(driver, steps, hands);
    if (driver.is_open()) driver.Cancel();
  }
  std::cout.flush();
  if (!std::cout) return false;
  // What the steps stored reaches a queue's lpoptions in the same run.
  opened.Commit();
  return true;
}

// `sheet show` is the one step show on a sheet of its own.
int RunShow(const GlobalOptions& global, const std::vector<std::string>& words) {
  std::vector<std::string> step = {"show"};
  step.insert(step.end(), words.begin(), words.end());
  return RunSteps(global, step, true) ? kExitSuccess : kExitFailure;
}

int RunDo(const GlobalOptions& global, const std::vector<std::string>& words) {
  return RunSteps(global, words, false) ? kExitSuccess : kExitFailure;
}

constexpr Subcommand kSubcommands[] = {{"show", RunShow}, {"do", RunDo}};

}  // namespace

int RunSheetCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  return SubcommandTable{"sheet", kUsage, kSubcommands, true}.Run(global, words);
}

}  // namespace cli
