// SPDX-License-Identifier: Apache-2.0
// tarken: the command line of the copier's printer driver. Here a command's outcome becomes the
// exit status: what it returns, the error it throws and whether its output reached standard
// output, the last two as every front end reports them (frontend/failure_report.h).
#include <exception>
#include <iostream>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/did_you_mean.h"
#include "frontend/failure_report.h"
#include "frontend/standard_output.h"
#include "host/message_log.h"
#include "platform/message_box.h"
#include "platform/partial_job_files.h"

namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME|-d NAME] [-v] COMMAND [ARGS]\n"
    "       tarken --version\n"
    "\n"
    "Commands:\n"
    "  ticket     write the job ticket for the stored options\n"
    "  options    list, show, set, export, import or reset the stored options\n"
    "  print      print PostScript documents with the job ticket inserted, to paper through a\n"
    "             queue of the print service or into a local printer's spool folder\n"
    "  sheet      show the property sheet, or run steps on it as a user would\n"
    "  about      show the line of the driver's About box\n"
    "  printers   list the printers (the print service's tarken queues and the local ones),\n"
    "             make a queue the default, add or remove local printers\n"
    "  ppd        write the printer description (PPD) of a model for the print service\n"
    "  queue      add or remove a queue of the print service (CUPS) for a model\n"
    "  store      check the settings store for damage\n"
    "\n"
    "Global options, anywhere on the line (after \"--\", every word is the command's):\n"
    "  --store PATH     the settings store (default $TARKEN_STORE, else\n"
    "                   $XDG_DATA_HOME/tarken/settings.db, else ~/.local/share/tarken/settings.db)\n"
    "  --printer NAME, -d NAME\n"
    "                   a printer: a tarken queue of the print service or a local printer\n"
    "                   (default $LPDEST, else $PRINTER, else lp's default destination when it\n"
    "                   is a tarken queue, else the local printer made the default with\n"
    "                   tarken printers default, else \"Tarken Colour Copier 10\", which is\n"
    "                   installed with its defaults on first use)\n"
    "  -v, --verbose    also show on standard error the messages that go to the log\n"
    "                   (tarken.log beside the store)\n"
    "  --version        print tarken's version\n"
    "\n"
    "Every command takes --help; tarken help COMMAND says the same.\n";

using CommandFunction = int (*)(const cli::GlobalOptions&, const std::vector<std::string>&);

// One row of the command table. The span only points at its options, so the array behind it must
// live as long as the table does.
struct Command {
  CommandFunction run;
  // The command's options that take the next word as their value.
  std::span<const std::string_view> value_options;
};

// An option that takes a value has to be listed here, or the parser examines its value as a global
// option: without "--title", `print --title -v` would turn on verbose and leave --title with no
// value.
constexpr std::string_view kPrintValueOptions[] = {"--output", "--title", "--chain", "-o", "--queue", "-n", "-t"};
constexpr std::string_view kPrintersValueOptions[] = {"--model"};
constexpr std::string_view kPpdValueOptions[] = {"--model", "--output"};
constexpr std::string_view kQueueValueOptions[] = {"--device", "--model"};

const std::map<std::string, Command, std::less<>>& Commands() {
  static const std::map<std::string, Command, std::less<>> commands = {
      {"ticket", {cli::RunTicketCommand, {}}},
      {"options", {cli::RunOptionsCommand, {}}},
      {"print", {cli::RunPrintCommand, kPrintValueOptions}},
      {"sheet", {cli::RunSheetCommand, {}}},
      {"about", {cli::RunAboutCommand, {}}},
      {"printers", {cli::RunPrintersCommand, kPrintersValueOptions}},
      {"ppd", {cli::RunPpdCommand, kPpdValueOptions}},
      {"queue", {cli::RunQueueCommand, kQueueValueOptions}},
      {"store", {cli::RunStoreCommand, {}}},
  };
  return commands;
}

// An unknown name gives an empty span rather than an error, because the parser asks about the
// first word before Run has judged it. "help" and mistyped names thus get through to Run, which
// answers them.
std::span<const std::string_view> ValueOptionsOf(std::string_view name) {
  const auto command = Commands().find(name);
  return command == Commands().end() ? std::span<const std::string_view>() : command->second.value_options;
}

// "no command is named 'x'", with the nearest command's name when one is near.
std::string UnknownCommand(const std::string& word) {
  // The views point at the keys of the static table, so they stay valid while DidYouMean compares
  // them.
  std::vector<std::string_view> names;
  for (const auto& [name, command] : Commands()) names.push_back(name);
  const std::string suggestion = cli::DidYouMean(word, names);
  const std::string hint = suggestion.empty() ? " (the commands: see tarken --help)" : suggestion;
  return "no command is named '" + word + "'" + hint;
}

int Run(const frontend::Invocation& invocation) {
  if (invocation.asks_for_version) {
    std::cout << "tarken " << TARKEN_VERSION << "\n";
    return frontend::kExitSuccess;
  }
  std::vector<std::string> words = invocation.words;
  // "help COMMAND" is "COMMAND --help".
  if (words.size() == 2 && words[0] == "help") words = {words[1], "--help"};
  if (words.size() > 2 && words[0] == "help") throw frontend::UsageError("help takes one COMMAND");
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    std::cout << kUsage;
    return words.empty() ? frontend::kExitBadUsage : frontend::kExitSuccess;
  }
  const auto command = Commands().find(words[0]);
  if (command == Commands().end()) throw frontend::UsageError(UnknownCommand(words[0]));
  // What the plug-in shows in message boxes while the command runs goes to the log.
  tarken::host::MessageLog log(tarken::host::MessageLogPath(invocation.options.store_path),
                               words[0] + " \"" + invocation.options.printer + "\"", invocation.options.verbose);
  const platform::ScopedMessageBoxPresenter logging(log);
  return command->second.run(invocation.options, std::vector<std::string>(words.begin() + 1, words.end()));
}

// Shared by the two ways to fail, a thrown error and output that was not written, so both are
// reported with the same prefix and statuses.
const frontend::FailureReport kReport{"tarken: ", frontend::ExitStatuses::kCommandLine, {}};

// Runs the command; what it throws is reported as every front end reports it
// (frontend/failure_report.h).
int RunAndReport(int argc, char** argv) {
  try {
    return Run(frontend::ParseInvocation(argc, argv, ValueOptionsOf));
  } catch (const std::exception& error) {
    return frontend::ReportFailure(error, kReport);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // An interrupted print or export leaves no partial file behind.
  platform::RemovePartialJobFilesOnSignals();
  // Made before the command runs and consulted after it.
  frontend::StandardOutput output;
  const int status = RunAndReport(argc, argv);
  // Has to come after RunAndReport, as a command that succeeded can still have lost its output,
  // and the status must tell.
  return frontend::StatusAfterOutput(status, output, kReport);
}
