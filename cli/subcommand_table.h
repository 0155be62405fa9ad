// SPDX-License-Identifier: Apache-2.0
// The subcommands of a command (`tarken options show`, `tarken queue add`, ...), answered one way:
// --help or -h prints the command's usage on standard output with exit 0; a missing or unknown
// subcommand is bad usage: its message, then the usage, on standard error with exit 2, an unknown
// one with the nearest subcommand's name when one is near.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace cli {

struct Subcommand {
  std::string_view name;
  // Runs it on the words after its name; returns the exit code, as a command does (cli/commands.h).
  int (*run)(const GlobalOptions& global, const std::vector<std::string>& words);
};

struct SubcommandTable {
  std::string_view command;  // "options"
  std::string_view usage;    // the usage text, ending in a newline
  std::span<const Subcommand> subcommands;
  // The words after the subcommand may be any text (sheet steps type one): --help or -h asks for
  // help only as the first word or as the one word after the subcommand. Otherwise it asks for help
  // wherever it stands.
  bool takes_any_text = false;

  // Runs the subcommand that words[0] names on the words after it.
  int Run(const GlobalOptions& global, const std::vector<std::string>& words) const;
};

}  // namespace cli
