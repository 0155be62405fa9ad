// tarken: the command line of the copier's printer driver.
#include <exception>
#include <functional>
#include <iostream>
#include <map>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "host/host_error.h"
#include "host/store_error.h"

namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  ticket     write the job ticket for the stored options\n"
    "  options    show, set, export, import or reset the stored options\n"
    "  print      print a PostScript document with the job ticket inserted\n"
    "  sheet      show the property sheet, or run steps on it as a user would\n"
    "  about      show the line of the driver's About box\n"
    "  printers   add, list or remove printers, each for one copier model\n"
    "\n"
    "Global options:\n"
    "  --store PATH     the settings store (default $TARKEN_STORE, else\n"
    "                   $XDG_DATA_HOME/tarken/settings.db, else ~/.local/share/tarken/settings.db)\n"
    "  --printer NAME   an installed printer (default $PRINTER, else \"Tarken Colour Copier 10\",\n"
    "                   which is installed with its defaults on first use)\n"
    "\n"
    "Every command takes --help.\n";

using Command = std::function<int(const cli::GlobalOptions&, const std::vector<std::string>&)>;

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"ticket", cli::RunTicketCommand},
      {"options", cli::RunOptionsCommand},
      {"print", cli::RunPrintCommand},
      {"sheet", cli::RunSheetCommand},
      {"about", cli::RunAboutCommand},
      {"printers", cli::RunPrintersCommand},
  };
  return commands;
}

int Run(int argc, char** argv) {
  const cli::Invocation invocation = cli::ParseInvocation(argc, argv);
  if (invocation.words.empty() || invocation.words[0] == "--help" || invocation.words[0] == "-h" ||
      invocation.words[0] == "help") {
    std::cout << kUsage;
    return invocation.words.empty() ? cli::kExitBadUsage : cli::kExitSuccess;
  }
  const auto command = Commands().find(invocation.words[0]);
  if (command == Commands().end()) {
    throw cli::UsageError("no command is named '" + invocation.words[0] + "' (see tarken --help)");
  }
  return command->second(invocation.options,
                         std::vector<std::string>(invocation.words.begin() + 1, invocation.words.end()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const cli::UsageError& error) {
    std::cerr << "tarken: " << error.what() << "\n";
    return cli::kExitBadUsage;
  } catch (const tarken::host::PrinterNotInstalled& error) {
    std::cerr << "tarken: " << error.what() << " (tarken printers list shows the installed printers)\n";
    return cli::kExitBadUsage;
  } catch (const tarken::host::InvalidRequest& error) {
    std::cerr << "tarken: " << error.what() << "\n";
    return cli::kExitBadUsage;
  } catch (const tarken::host::StoreError& error) {
    std::cerr << "tarken: settings store " << error.what() << "\n";
    return cli::kExitFailure;
  } catch (const tarken::host::HostError& error) {
    std::cerr << "tarken: " << error.what() << "\n";
    return cli::kExitFailure;
  } catch (const std::exception& error) {
    std::cerr << "tarken: " << error.what() << "\n";
    return cli::kExitFailure;
  }
}
