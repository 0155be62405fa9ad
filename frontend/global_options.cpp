// SPDX-License-Identifier: Apache-2.0
#include "frontend/global_options.h"

#include <algorithm>
#include <cstdlib>

#include "frontend/usage_error.h"
#include "host/printer_description.h"
#include "host/store_location.h"

namespace frontend {

namespace {

// Splits a command line into global options and the command's own words in one pass from left to
// right. Each word is offered to the global options first, and they move the shared index past a
// separate value. A word that none of them takes is kept, and the first kept word decides which
// later options keep their next word as a value. The environment and the defaults are consulted
// only after the pass, so the command line wins.
constexpr std::string_view kPrinterValue = "a printer's name (tarken printers list shows them)";

}  // namespace

bool TakeOption(const std::vector<std::string>& words, std::size_t& i, std::string_view name, std::string_view value_is,
                std::string& value) {
  const auto missing = [&] { return UsageError(std::string(name) + " needs a value: " + std::string(value_is)); };
  const std::string& word = words[i];
  if (word == name) {
    if (i + 1 >= words.size()) throw missing();
    value = words[++i];
    return true;
  }
  // A short option's value follows directly, a long one's follows '=': "-dlab" gives "lab", and
  // "--printers" does not match "--printer".
  const bool is_short = name.size() == 2;
  const std::string prefix = is_short ? std::string(name) : std::string(name) + "=";
  if (word.size() > prefix.size() && word.starts_with(prefix)) {
    value = word.substr(prefix.size());
    return true;
  }
  if (!is_short && word == prefix) throw missing();
  return false;
}

namespace {

// A global option's value. An empty one would silently mean the default, and an option word after
// the option is taken for a forgotten value (`printers add -d --model 3`); such values are given
// as --printer=-NAME or -d-NAME when they are meant.
bool TakeGlobalValue(const std::vector<std::string>& words, std::size_t& i, std::string_view name,
                     std::string_view value_is, std::string& value) {
  // Read before TakeOption, which moves i on to the value in the separate form.
  const bool separate = words[i] == name;
  if (!TakeOption(words, i, name, value_is, value)) return false;
  if (value.empty())
    throw UsageError(std::string(name) + " needs a value, not an empty word: " + std::string(value_is));
  if (separate && value.starts_with('-')) {
    throw UsageError(std::string(name) + " needs a value: " + std::string(value_is) + ", not the option '" + value +
                     "' (a value that begins with '-' is given as " + std::string(name) +
                     (name.size() == 2 ? "" : "=") + value + ")");
  }
  return true;
}

bool TakeGlobalOption(const std::vector<std::string>& words, std::size_t& i, Invocation& invocation) {
  GlobalOptions& options = invocation.options;
  if (TakeGlobalValue(words, i, "--store", "the settings store's path", options.store_path)) return true;
  if (TakeGlobalValue(words, i, "--printer", kPrinterValue, options.printer)) return true;
  // Shares its field with --printer, so the last one given wins. A word such as "-draft" also
  // lands here and names the printer "raft".
  if (TakeGlobalValue(words, i, "-d", kPrinterValue, options.printer)) return true;
  if (words[i] == "-v" || words[i] == "--verbose") {
    options.verbose = true;
    return true;
  }
  if (words[i] == "--version") {
    invocation.asks_for_version = true;
    return true;
  }
  return false;
}

// Whether words[i] is one of the command's options that take the next word as their value.
bool TakesNextWord(std::span<const std::string_view> value_options, const std::string& word) {
  return std::find(value_options.begin(), value_options.end(), word) != value_options.end();
}

}  // namespace

Invocation ParseInvocation(int argc, char** argv, const ValueOptionsOf& value_options_of) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  Invocation invocation;
  std::span<const std::string_view> value_options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--") {
      invocation.words.insert(invocation.words.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
      break;
    }
    if (TakeGlobalOption(words, i, invocation)) continue;
    // The span is used for the rest of the loop, so the callback must return one whose storage
    // outlives the call.
    if (invocation.words.empty()) value_options = value_options_of(words[i]);
    invocation.words.push_back(words[i]);
    // The value skips both the "--" check and the global options: after a listed "--title", "-v"
    // stays a title.
    if (TakesNextWord(value_options, words[i]) && i + 1 < words.size()) invocation.words.push_back(words[++i]);
  }
  // Leaves before the defaults are filled in, so the printer and the store path may still be empty
  // here.
  if (invocation.asks_for_version) return invocation;
  invocation.options.printer_named = !invocation.options.printer.empty();
  // LPDEST comes first; once it names a printer, printer_named keeps PRINTER from replacing it.
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* named = std::getenv(variable);
    if (!invocation.options.printer_named && named != nullptr && *named != '\0') {
      invocation.options.printer = named;
      invocation.options.printer_named = true;
    }
  }
  if (!invocation.options.printer_named) invocation.options.printer = tarken::host::DefaultPrinterName();
  if (invocation.options.store_path.empty()) {
    invocation.options.store_path = tarken::host::DefaultStorePath();
  }
  return invocation;
}

}  // namespace frontend
