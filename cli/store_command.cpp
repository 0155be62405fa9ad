// SPDX-License-Identifier: Apache-2.0
// `tarken store`: the settings store as a whole.
#include <sys/stat.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/subcommand_table.h"
#include "host/settings_store.h"
#include "host/store_error.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] store COMMAND\n"
    "  check    check the whole store for damage: every page of its file, and every printer's\n"
    "           settings against their check; prints PATH: no damage found (N printers), or each\n"
    "           damage found on standard error and exits 1. It reads the whole file, which the\n"
    "           other commands never do\n";

// Findings go to standard error and the no-damage line to standard output, so a script can tell
// the outcome by stream as well as by exit code. A stray argument or an absent store leaves as an
// exception instead of a return value.
int RunCheck(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (!words.empty()) throw UsageError("store check takes no arguments, not '" + words.front() + "'");
  // A check makes no store where there is none.
  struct stat status {};
  // This has to run before Open. lstat looks at the path itself, so a symbolic link counts as
  // present even when its target is gone.
  if (::lstat(global.store_path.c_str(), &status) != 0) {
    throw tarken::host::StoreError(global.store_path, "there is no settings store here to check");
  }
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const std::vector<std::string> findings = store->FindDamage();
  if (findings.empty()) {
    // The printers are listed only after an empty result; a count of 1 prints "(1 printer)", 0 or
    // 2 print "printers".
    const std::size_t printers = store->Printers().size();
    std::cout << global.store_path << ": no damage found (" << printers
              << (printers == 1 ? " printer)\n" : " printers)\n");
    return kExitSuccess;
  }
  for (const std::string& finding : findings) {
    std::cerr << "tarken: settings store " << global.store_path << ": " << finding << "\n";
  }
  std::cerr << "tarken: settings store " << global.store_path << ": the file is damaged (" << findings.size()
            << (findings.size() == 1 ? " finding" : " findings") << ")\n";
  return kExitFailure;
}

constexpr Subcommand kSubcommands[] = {{"check", RunCheck}};

}  // namespace

int RunStoreCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  // takes_any_text keeps its default of false, so `store check --help` prints the usage and
  // RunCheck does not see the word as an argument.
  return SubcommandTable{"store", kUsage, kSubcommands}.Run(global, words);
}

}  // namespace cli
