// SPDX-License-Identifier: Apache-2.0
// The global options that tarken and tarken-properties share, wherever they stand on the line:
// --store PATH, --printer NAME (also -d NAME and -dNAME, as lp has it), -v or --verbose, and
// --version; a long option's value may also follow '='.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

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

// Takes the global options out of the words wherever they stand. Without a printer named, the
// printer is $LPDEST or else $PRINTER when set and not empty (as lp has it), else the default
// printer, which the printers layer may then replace by lp's default destination or the store's
// default (printers/chosen_printer.h). Every other word is kept, in order; the value of one of
// the command's options (value_options_of) is never taken for a global option. A word "--" ends
// them: it is dropped and every word after it goes to the command as it is. Throws UsageError for
// an option that lacks its value.
Invocation ParseInvocation(int argc, char** argv, const ValueOptionsOf& value_options_of);

// The value of `--name VALUE` or `--name=VALUE` at words[i] (for a short `-n`: `-n VALUE` or
// `-nVALUE`); advances i past it. Throws UsageError when the value is missing, saying what the
// value is (`value_is`).
bool TakeOption(const std::vector<std::string>& words, std::size_t& i, std::string_view name, std::string_view value_is,
                std::string& value);

}  // namespace frontend
