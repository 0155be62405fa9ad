// SPDX-License-Identifier: Apache-2.0
// The command line's shared pieces: the global options, errors and exit codes that it shares with
// every front end (frontend/), and the words that only its commands take.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/exit_codes.h"
#include "frontend/global_options.h"
#include "frontend/usage_error.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "printers/chosen_printer.h"

namespace cli {

using frontend::GlobalOptions;
using frontend::Invocation;
using frontend::kExitBadUsage;
using frontend::kExitFailure;
using frontend::kExitSuccess;
using frontend::TakeOption;
using frontend::UsageError;

// The printer that the global options ask for (printers/chosen_printer.h); with `queue_only`, only
// a queue of that name will do.
tarken::printers::PrinterWanted WantedPrinter(const GlobalOptions& global, bool queue_only = false);

// The printer that the global options ask for, chosen and opened for reading
// (printers/printer_opening.h).
std::unique_ptr<tarken::host::Printer> OpenWantedPrinter(tarken::host::SettingsStore& store,
                                                         const GlobalOptions& global);

// The number of `--model N`, a whole decimal number; throws UsageError for anything else (the host
// refuses one that names no model).
int ParseCopierModel(const std::string& word);
inline constexpr std::string_view kCopierModelValue = "a copier model number from 1 to 11";

// Whether the word asks for help: --help or -h.
bool IsHelpWord(const std::string& word);

// Whether any of the words asks for help.
bool AsksForHelp(const std::vector<std::string>& words);

}  // namespace cli
