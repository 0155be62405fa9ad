// `tarken ppd`: writes the printer description (PPD) of a copier model for the print service.
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cups/ppd_writer.h"
#include "host/printer_description.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken ppd [--model N] [--output FILE]\n"
    "Writes the printer description (PPD) of copier model N (1 to 11, default 10) for a print\n"
    "service queue: its options are tarken's, and its filter is tarken-cups-filter.\n"
    "  --output FILE   write it to FILE instead of standard output\n";

}  // namespace

int RunPpdCommand(const GlobalOptions&, const std::vector<std::string>& words) {
  if (AsksForHelp(words)) {
    std::cout << kUsage;
    return kExitSuccess;
  }
  int model = tarken::host::DefaultModelDescription().model;
  std::string output;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string model_word;
    if (TakeOption(words, i, "--model", kCopierModelValue, model_word)) {
      model = ParseCopierModel(model_word);
    } else if (TakeOption(words, i, "--output", "a file", output)) {
      if (output.empty()) throw UsageError("--output needs a file");
    } else {
      throw UsageError("ppd has no argument '" + words[i] + "'");
    }
  }
  if (tarken::host::FindModelDescription(model) == nullptr) {
    throw UsageError("there is no copier model " + std::to_string(model) + ": models run from 1 to 11");
  }
  const std::string text = tarken::cups::PrinterDescriptionText(model);
  if (output.empty()) {
    std::cout << text << std::flush;
    if (!std::cout) throw std::runtime_error("cannot write the printer description to standard output");
    return kExitSuccess;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) throw std::runtime_error("cannot write the printer description to " + output);
  return kExitSuccess;
}

}  // namespace cli
