#include "cli/command_line.h"

#include <algorithm>
#include <cstdlib>

#include "host/printer_description.h"
#include "host/store_location.h"

namespace cli {
namespace {

// The value of `--name VALUE` or `--name=VALUE` at words[i]; advances i past it.
bool TakeOption(const std::vector<std::string>& words, std::size_t& i, const std::string& name,
                std::string& value) {
  const std::string& word = words[i];
  if (word == name) {
    if (i + 1 >= words.size()) throw UsageError(name + " needs a value");
    value = words[++i];
    return true;
  }
  if (word.rfind(name + "=", 0) == 0) {
    value = word.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

Invocation ParseInvocation(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  Invocation invocation;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    if (TakeOption(words, i, "--store", invocation.options.store_path)) continue;
    if (TakeOption(words, i, "--printer", invocation.options.printer)) continue;
    break;
  }
  invocation.words.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  if (invocation.options.printer.empty()) {
    const char* named = std::getenv("PRINTER");
    invocation.options.printer = named != nullptr && *named != '\0' ? named : tarken::host::DefaultPrinterName();
  }
  if (invocation.options.store_path.empty()) {
    invocation.options.store_path = tarken::host::DefaultStorePath();
  }
  return invocation;
}

bool AsksForHelp(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& word) { return word == "--help" || word == "-h"; });
}

}  // namespace cli
