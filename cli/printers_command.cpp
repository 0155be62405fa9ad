// SPDX-License-Identifier: Apache-2.0
// `tarken printers`: the printers of the settings store, each installed for one copier model.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/json.h"
#include "cli/subcommand_table.h"
#include "cups/print_server_presence.h"
#include "cups/print_service_library.h"
#include "host/printer.h"
#include "host/printer_description.h"
#include "host/settings_store.h"
#include "printers/chosen_printer.h"
#include "printers/lpoptions_file.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] printers COMMAND\n"
    "  list [--json]           every printer with its model: the print service's queues that use a\n"
    "                          tarken printer description, then the local printers of the store;\n"
    "                          NAME<TAB>model N<TAB>queue|local, with <TAB>default on the default\n"
    "  default NAME            make NAME the default: a queue as lpoptions -d NAME does, a local\n"
    "                          printer for tarken (before it only lp's own default tarken queue)\n"
    "  add NAME [--model N]    install a local printer for copier model N (1 to 11, default 10)\n"
    "  remove NAME             forget a local printer with its options\n";

int Add(const GlobalOptions& global, const std::vector<std::string>& words) {
  std::string name;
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

struct ListedPrinter {
  std::string name;
  int model;
  bool is_queue;
  bool is_default;
};

// The print server's tarken queues, asked for only where a server may answer: elsewhere no print
// service library is loaded.
tarken::cups::QueueListing ServerQueues() {
  if (!tarken::cups::PrintServerMayAnswer()) return {};
  return tarken::cups::LoadPrintService().ListQueues();
}

int List(const GlobalOptions& global, bool json) {
  const tarken::cups::QueueListing listing = ServerQueues();
  if (!listing.problem.empty()) std::cerr << "tarken: " << listing.problem << "; the local printers only\n";
  // lp's default destination: the user's or the machine's options file's, else the server's.
  const std::string lp_default = tarken::printers::DefaultDestinationInFiles().value_or(listing.server_default);
  std::vector<ListedPrinter> printers;
  bool queue_is_default = false;
  for (const tarken::cups::ServiceQueue& queue : listing.queues) {
    const bool is_default = queue.name == lp_default;
    queue_is_default = queue_is_default || is_default;
    printers.push_back({queue.name, queue.model, true, is_default});
  }
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const std::string local_default = store->DefaultLocalPrinter().value_or(tarken::host::DefaultPrinterName());
  for (const tarken::host::InstalledPrinter& printer : tarken::host::Printer::List(*store)) {
    // A queue the store remembers is no local printer, whether the server lists it now or not.
    if (tarken::printers::IsRememberedQueue(*store, printer.name)) continue;
    printers.push_back({printer.name, printer.model, false, !queue_is_default && printer.name == local_default});
  }
  std::ostringstream out;
  const char* separator = "";
  if (json) out << "[";
  for (const ListedPrinter& printer : printers) {
    const char* kind = printer.is_queue ? "queue" : "local";
    if (json) {
      out << separator << "{\"name\": " << JsonString(printer.name) << ", \"model\": " << printer.model
          << ", \"kind\": \"" << kind << "\", \"default\": " << (printer.is_default ? "true" : "false") << "}";
      separator = ", ";
    } else {
      out << printer.name << "\tmodel " << printer.model << "\t" << kind << (printer.is_default ? "\tdefault" : "")
          << "\n";
    }
  }
  if (json) out << "]\n";
  // Lost output fails the command in main, with its cause.
  std::cout << out.str();
  return kExitSuccess;
}

// A queue becomes the user's default destination, as with lpoptions -d; a local printer becomes
// the default of the store, and the user's own default destination, when it is a tarken queue
// that would come first, is dropped.
int MakeDefault(const GlobalOptions& global, const std::string& name) {
  const tarken::cups::PrintService& service = tarken::cups::LoadPrintService();
  const tarken::cups::QueueLookup lookup = service.FindQueue(name);
  if (lookup.queue) {
    tarken::printers::SetUserDefaultDestination(lookup.queue->name);
    return kExitSuccess;
  }
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  if (!store->FindPrinter(name) && name != tarken::host::DefaultPrinterName()) {
    throw UsageError("no printer named '" + name + "'" + (lookup.problem.empty() ? "" : ", and " + lookup.problem) +
                     " (tarken printers list shows the printers)");
  }
  store->SetDefaultLocalPrinter(name);
  if (!lookup.problem.empty()) return kExitSuccess;
  const std::optional<std::string> own_default =
      tarken::printers::OptionsFile::Read(tarken::printers::UserOptionsPath()).DefaultDestination();
  if (own_default && service.FindQueue(*own_default).queue) tarken::printers::SetUserDefaultDestination({});
  if (const tarken::cups::QueueLookup still = service.FindQueue({}); still.queue) {
    std::cerr << "tarken: the print service's default, the queue " << still.queue->name
              << ", which its administrator chose, still comes before local printers; choose " << name
              << " with -d or $PRINTER\n";
  }
  return kExitSuccess;
}

int RunList(const GlobalOptions& global, const std::vector<std::string>& words) {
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

constexpr Subcommand kSubcommands[] = {{"list", RunList}, {"default", RunDefault}, {"add", Add}, {"remove", RunRemove}};

}  // namespace

int RunPrintersCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  return SubcommandTable{"printers", kUsage, kSubcommands}.Run(global, words);
}

}  // namespace cli
