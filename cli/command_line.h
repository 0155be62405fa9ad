// SPDX-License-Identifier: Apache-2.0
// The command line's shared pieces: its global options, and the errors and exit codes that it
// shares with every front end (frontend/).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/exit_codes.h"
#include "frontend/usage_error.h"

namespace cli {

using frontend::kExitBadUsage;
using frontend::kExitFailure;
using frontend::kExitSuccess;
using frontend::UsageError;

struct GlobalOptions {
  std::string store_path;
  std::string printer;
  // Whether the printer was named (-d, --printer, $LPDEST or $PRINTER), rather than the default.
  bool printer_named = false;
  bool verbose = false;
};

// The words after the program's name: the global options taken out, then the command and its words.
struct Invocation {
  GlobalOptions options;
  bool asks_for_version = false;
  std::vector<std::string> words;
};

// The options of a command that take a value as the next word ("--title"), so that a value such
// as "-v" is never taken for a global option. Empty for a command that is not known.
using ValueOptionsOf = std::function<std::span<const std::string_view>(std::string_view command)>;

// Takes the global options out of the words wherever they stand: --store PATH, --printer NAME
// (also -d NAME and -dNAME, as lp has it), -v or --verbose, and --version; a long option's value may
// also follow '='. Without a printer named, the printer is $LPDEST or else $PRINTER when set and
// not empty (as lp has it), else the default printer (which the command line may then replace by
// lp's default destination or the store's default: cli/queue_printers.h). Every other word is kept, in order; the value
// of one of the command's options (value_options_of) is never taken for a global option. A word "--" ends them: it is
// dropped and every word after it goes to the command as it is. Throws UsageError for an option
// that lacks its value.
Invocation ParseInvocation(int argc, char** argv, const ValueOptionsOf& value_options_of);

// The value of `--name VALUE` or `--name=VALUE` at words[i] (for a short `-n`: `-n VALUE` or
// `-nVALUE`); advances i past it. Throws UsageError when the value is missing, saying what the
// value is (`value_is`).
bool TakeOption(const std::vector<std::string>& words, std::size_t& i, std::string_view name, std::string_view value_is,
                std::string& value);

// The number of `--model N`, a whole decimal number; throws UsageError for anything else (the host
// refuses one that names no model).
int ParseCopierModel(const std::string& word);
inline constexpr std::string_view kCopierModelValue = "a copier model number from 1 to 11";

// Whether the word asks for help: --help or -h.
bool IsHelpWord(const std::string& word);

// Whether any of the words asks for help.
bool AsksForHelp(const std::vector<std::string>& words);

}  // namespace cli
