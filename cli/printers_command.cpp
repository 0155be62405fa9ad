// `tarken printers`: the printers of the settings store, each installed for one copier model.
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/json.h"
#include "host/printer.h"
#include "host/settings_store.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] printers COMMAND\n"
    "  add NAME [--model N]    install a printer for copier model N (1 to 11, default 10)\n"
    "  list [--json]           every installed printer with its model\n"
    "  remove NAME             forget a printer with its options\n";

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

int List(const GlobalOptions& global, bool json) {
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  std::ostringstream out;
  const char* separator = "";
  if (json) out << "[";
  for (const tarken::host::InstalledPrinter& printer : tarken::host::Printer::List(*store)) {
    if (json) {
      out << separator << "{\"name\": " << JsonString(printer.name) << ", \"model\": " << printer.model << "}";
      separator = ", ";
    } else {
      out << printer.name << "\tmodel " << printer.model << "\n";
    }
  }
  if (json) out << "]\n";
  // Lost output fails the command in main, with its cause.
  std::cout << out.str();
  return kExitSuccess;
}

}  // namespace

int RunPrintersCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.empty() || AsksForHelp(words)) {
    std::cout << kUsage;
    return words.empty() ? kExitBadUsage : kExitSuccess;
  }
  const std::string& command = words[0];
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command == "add") return Add(global, rest);
  if (command == "list") {
    const bool json = rest.size() == 1 && rest[0] == "--json";
    if (!rest.empty() && !json) throw UsageError("printers list takes only --json");
    return List(global, json);
  }
  if (command == "remove") {
    if (rest.size() != 1) throw UsageError("printers remove takes one NAME");
    const auto store = tarken::host::SettingsStore::Open(global.store_path);
    tarken::host::Printer::Remove(*store, rest[0]);
    return kExitSuccess;
  }
  throw UsageError("printers has no command '" + command + "'");
}

}  // namespace cli
