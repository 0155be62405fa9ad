// SPDX-License-Identifier: Apache-2.0
#include "cli/subcommand_table.h"

#include <algorithm>
#include <iostream>

#include "cli/did_you_mean.h"

namespace cli {

int SubcommandTable::Run(const GlobalOptions& global, const std::vector<std::string>& words) const {
  // With takes_any_text, the words "do --help" ask for help, but "do type File 1003 --help" does
  // not: it has five words and the first is no help word, so --help is passed on as text.
  const bool help = !takes_any_text
                        ? AsksForHelp(words)
                        : (!words.empty() && IsHelpWord(words[0])) || (words.size() == 2 && IsHelpWord(words[1]));
  if (help) {
    std::cout << usage;
    return kExitSuccess;
  }
  // The message, then the usage without its last newline: UsageError's report ends the line.
  const std::string usage_lines(usage.substr(0, usage.size() - (usage.ends_with('\n') ? 1 : 0)));
  // Must come before the lookup, which reads words[0].
  if (words.empty()) throw UsageError(std::string(command) + " needs a COMMAND\n" + usage_lines);
  const auto chosen = std::find_if(subcommands.begin(), subcommands.end(),
                                   [&](const Subcommand& subcommand) { return subcommand.name == words[0]; });
  if (chosen == subcommands.end()) {
    std::vector<std::string_view> names;
    for (const Subcommand& subcommand : subcommands) names.push_back(subcommand.name);
    // The names are gathered only on this path, for the suggestion.
    throw UsageError(std::string(command) + " has no command '" + words[0] + "'" + DidYouMean(words[0], names) + "\n" +
                     usage_lines);
  }
  // There is at least one word here, so begin() + 1 is valid; a subcommand without further words
  // gets an empty vector.
  return chosen->run(global, std::vector<std::string>(words.begin() + 1, words.end()));
}

}  // namespace cli
