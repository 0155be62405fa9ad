// SPDX-License-Identifier: Apache-2.0
// `tarken ppd`: writes the printer description (PPD) of a copier model for the print service.
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "cli/commands.h"
#include "cups/ppd_writer.h"
#include "host/printer_description.h"
#include "platform/spooler.h"

namespace cli {
namespace {

// The most that one WriteSpool call takes whole.
constexpr std::size_t kLargestSpoolWrite = 32767;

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
    } else if (const bool given = !output.empty(); TakeOption(words, i, "--output", "a file", output)) {
      if (output.empty()) throw UsageError("--output needs a file");
      if (given) throw UsageError("--output is given more than once");
    } else {
      throw UsageError("ppd has no argument '" + words[i] + "'");
    }
  }
  if (tarken::host::FindModelDescription(model) == nullptr) {
    throw UsageError("there is no copier model " + std::to_string(model) + ": models run from 1 to 11");
  }
  const std::string text = tarken::cups::PrinterDescriptionText(model);
  if (output.empty()) {
    // A failed write is reported once, with its cause, by the command line's check of standard
    // output at the end, as for every command.
    std::cout << text << std::flush;
    return kExitSuccess;
  }
  // Through the spooler, as every file the command line writes: replaced only when whole, and no
  // link that another user planted in a shared folder is followed. A description holds no secret,
  // and the print service's own user reads it: a new one is readable as any file the user writes.
  const int16_t job = OpenJob(output.c_str(), "ppd", 0);
  bool written = job > 0 && platform::MakeJobReadableAsAnyFile(job);
  for (std::size_t at = 0; written && at < text.size(); at += kLargestSpoolWrite) {
    const auto piece = static_cast<uint16_t>(std::min(kLargestSpoolWrite, text.size() - at));
    written = WriteSpool(job, text.data() + at, piece) >= 0;
  }
  if (job > 0 && CloseJob(job) < 0) written = false;
  if (!written) {
    throw std::runtime_error("cannot write the printer description to " + output + ": " + platform::LastSpoolError());
  }
  return kExitSuccess;
}

}  // namespace cli
