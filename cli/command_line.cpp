// SPDX-License-Identifier: Apache-2.0
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>

#include "printers/printer_opening.h"

namespace cli {

tarken::printers::PrinterWanted WantedPrinter(const GlobalOptions& global, bool queue_only) {
  return {global.printer, global.printer_named, queue_only};
}

std::unique_ptr<tarken::host::Printer> OpenWantedPrinter(tarken::host::SettingsStore& store,
                                                         const GlobalOptions& global) {
  return tarken::printers::OpenChosenPrinter(store, tarken::printers::ChoosePrinter(store, WantedPrinter(global)));
}

int ParseCopierModel(const std::string& word) {
  int model = 0;
  const char* end = word.data() + word.size();
  // from_chars takes no leading space or plus sign and reports a number too large for int as an
  // error. For "3x" it reads 3 and stops at the x, so stop differs from end and the word is
  // refused.
  const auto [stop, error] = std::from_chars(word.data(), end, model);
  if (word.empty() || error != std::errc() || stop != end) {
    throw UsageError("--model takes a copier model number from 1 to 11, not '" + word + "'");
  }
  return model;
}

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

bool AsksForHelp(const std::vector<std::string>& words) { return std::any_of(words.begin(), words.end(), IsHelpWord); }

}  // namespace cli
