// SPDX-License-Identifier: Apache-2.0
// `sheet do` scripts on any words: a script is read, checked against the sheet and run on one open
// sheet as the command line runs it, or refused with SheetStepError; whatever it does, the
// record it leaves stored still makes a whole ticket.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer.h"
#include "host/printer_description.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/sheet_steps.h"

namespace {

// The input's lines are the script's words; at most 64 of them.
std::vector<std::string> Words(std::string_view input) {
  std::vector<std::string> words;
  while (!input.empty() && words.size() < 64) {
    const std::size_t end = input.find('\n');
    words.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::unique_ptr<tarken::host::SettingsStore> store = tarken::host::SettingsStore::OpenInMemory();
  static tarken::host::Printer printer(*store, tarken::host::DefaultPrinterName());

  const std::vector<std::string> words = Words(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const std::vector<tarken::host::SheetStep> steps = tarken::host::ParseSheetSteps(words);
    tarken::host::SheetDriver driver(printer);
    tarken::host::CheckSheetSteps(driver, steps);
    tarken::host::PlatformInputHands hands(driver);
    tarken::host::RunSheetSteps(driver, steps, hands);
    if (driver.is_open()) driver.Cancel();
  } catch (const tarken::host::SheetStepError&) {
  }
  const std::string ticket = printer.JobTicket();
  if (ticket.empty() || !ticket.ends_with("\r\n")) std::abort();
  return 0;
}
