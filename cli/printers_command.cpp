// SPDX-License-Identifier: Apache-2.0
// `tarken printers`: the printers of the settings store, each installed for one copier model.
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/json.h"
#include "cli/subcommand_table.h"
#include "host/printer.h"
#include "host/printer_description.h"
#include "host/settings_store.h"
#include "printers/printer_list.h"

namespace cli {
namespace {

// Turns the words after `printers` into one operation on the settings store. RunPrintersCommand
// hands them to a table of handlers, which throw UsageError for words they cannot accept. Each
// handler checks its words before it opens the store at the global store path, so a mistyped
// command ends without touching it. Results go to standard output, while notices and server
// problems go to standard error and leave the exit status at success.
constexpr const char* kUsage =
    "usage: tarken [--store PATH] printers COMMAND\n"
    "  list [--json]           every printer with its model: the print service's queues that use a\n"
    "                          tarken printer description, then the local printers of the store;\n"
    "                          NAME<TAB>model N<TAB>queue|local, with <TAB>default on the default\n"
    "  default NAME            make NAME the default: a queue as lpoptions -d NAME does, a local\n"
    "                          printer for tarken (before it only lp's own default tarken queue)\n"
    "  add NAME [--model N]    install a local printer for copier model N (1 to 11, default 10)\n"
    "  remove NAME             forget a local printer with its options, or the store's record of\n"
    "                          a queue\n";

int Add(const GlobalOptions& global, const std::vector<std::string>& words) {
  std::string name;
  // Kept apart from the name itself, so that an empty word still counts as the NAME given and a
  // second word after it is refused.
  bool named = false;
  int model = tarken::host::DefaultModelDescription().model;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::string model_word;
    if (TakeOption(words, i, "--model", kCopierModelValue, model_word)) {
      model = ParseCopierModel(model_word);
    } else if (!named) {
      name = word;
      named = true;
    } else {
      throw UsageError("printers add takes one NAME, not also '" + word + "'");
    }
  }
  if (!named) throw UsageError("printers add needs a NAME");
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  tarken::host::Printer::Add(*store, name, model);
  return kExitSuccess;
}

int List(const GlobalOptions& global, bool json) {
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const tarken::printers::PrinterListing listing = tarken::printers::ListPrinters(*store);
  // A problem with the listing is no failure: it goes to standard error, so that standard output
  // stays valid JSON under --json, and the printers that were found are still listed.
  if (!listing.problem.empty()) std::cerr << "tarken: " << listing.problem << "; the local printers only\n";
  std::ostringstream out;
  // Empty before the first object and ", " after it, so two printers give [{...}, {...}] and none
  // gives []. The plain form prints nothing for an empty list.
  const char* separator = "";
  if (json) out << "[";
  for (const tarken::printers::ListedPrinter& printer : listing.printers) {
    const char* kind = printer.is_queue ? "queue" : "local";
    if (json) {
      out << separator << "{\"name\": " << JsonString(printer.name) << ", \"model\": " << printer.model
          << ", \"kind\": \"" << kind << "\", \"default\": " << (printer.is_default ? "true" : "false") << "}";
      separator = ", ";
    } else {
      // A default queue named office for model 10 gives office<TAB>model 10<TAB>queue<TAB>default;
      // for other printers the fourth column is absent, not empty.
      out << printer.name << "\tmodel " << printer.model << "\t" << kind << (printer.is_default ? "\tdefault" : "")
          << "\n";
    }
  }
  if (json) out << "]\n";
  // Lost output fails the command in main, with its cause.
  std::cout << out.str();
  return kExitSuccess;
}

int MakeDefault(const GlobalOptions& global, const std::string& name) {
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  // The notice is optional text for the user, not an error; a failure has to arrive as an
  // exception, since this function returns success either way.
  if (const std::optional<std::string> notice = tarken::printers::MakeDefault(*store, name)) {
    std::cerr << "tarken: " << *notice << "\n";
  }
  return kExitSuccess;
}

int RunList(const GlobalOptions& global, const std::vector<std::string>& words) {
  // True only for the single word --json. No words give the plain list, and anything else, even
  // --json twice, is refused on the next line.
  const bool json = words.size() == 1 && words[0] == "--json";
  if (!words.empty() && !json) throw UsageError("printers list takes only --json");
  return List(global, json);
}

int RunDefault(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.size() != 1) throw UsageError("printers default takes one NAME");
  return MakeDefault(global, words[0]);
}

int RunRemove(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.size() != 1) throw UsageError("printers remove takes one NAME");
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  tarken::host::Printer::Remove(*store, words[0]);
  return kExitSuccess;
}

// Handlers share one signature. Add reads its own words and stands here directly, while List and
// MakeDefault take other parameters and are reached through RunList and RunDefault.
constexpr Subcommand kSubcommands[] = {{"list", RunList}, {"default", RunDefault}, {"add", Add}, {"remove", RunRemove}};

}  // namespace

int RunPrintersCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  return SubcommandTable{"printers", kUsage, kSubcommands}.Run(global, words);
}

}  // namespace cli
