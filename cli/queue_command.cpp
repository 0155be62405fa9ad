// SPDX-License-Identifier: Apache-2.0
// `tarken queue`: queues of the system's print service for the copiers, made with the model's
// printer description and removed, as `lpadmin` makes and removes them.
#include <iostream>

#include "cli/commands.h"
#include "cli/subcommand_table.h"
#include "cups/ppd_writer.h"
#include "cups/print_service_library.h"
#include "cups/queue_name.h"
#include "host/printer_description.h"

namespace cli {
namespace {

// Makes, changes or removes a queue through the print service library. Both handlers check their
// words in full before LoadPrintService is called, so a usage error never depends on a server.
// They ignore the global options and do not open the settings store. Success is printed only after
// the service call has returned, because a failure leaves the handler as an exception.
constexpr const char* kUsage =
    "usage: tarken queue COMMAND\n"
    "  add QUEUE --device URI [--model N]   make (or change) the print service's queue QUEUE for\n"
    "                                       copier model N (1 to 11, default 10), sending to URI,\n"
    "                                       enabled and accepting jobs\n"
    "  remove QUEUE                         remove the queue, when it is a tarken queue\n"
    "The print service is $CUPS_SERVER, else the client's configured one.\n";

// Returns the word unchanged when it can name a queue, so callers can check and assign in one
// step; Add and Remove both go through it and refuse the same names.
std::string QueueName(const std::string& word) {
  if (!tarken::cups::IsQueueName(word)) {
    throw UsageError("'" + word +
                     "' cannot name a queue: use 1 to 127 printable characters without spaces, "
                     "'/', '\\', '#', '?' or quotes");
  }
  return word;
}

int Add(const GlobalOptions&, const std::vector<std::string>& words) {
  std::string queue;
  std::string device;
  int model = tarken::host::DefaultModelDescription().model;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string model_word;
    if (TakeOption(words, i, "--device", "the printer's address, a device URI", device)) continue;
    if (TakeOption(words, i, "--model", kCopierModelValue, model_word)) {
      // The order of the tests matters: known options come first, then any other word starting
      // with "--" is refused, and only the rest can be the QUEUE. So --modle is reported as an
      // unknown option instead of becoming a queue name, while a--b passes this test, as rfind
      // with position 0 looks only at the start.
      model = ParseCopierModel(model_word);
    } else if (words[i].rfind("--", 0) == 0) {
      throw UsageError("queue add has no option '" + words[i] + "'");
    } else if (queue.empty()) {
      queue = QueueName(words[i]);
    } else {
      throw UsageError("queue add takes one QUEUE, not also '" + words[i] + "'");
    }
  }
  if (queue.empty()) throw UsageError("queue add needs a QUEUE");
  if (device.empty()) throw UsageError("queue add needs --device URI, the printer's address");
  // The success message below dereferences the same lookup without a check, so an unknown model
  // must be stopped here.
  if (tarken::host::FindModelDescription(model) == nullptr) {
    throw UsageError("there is no copier model " + std::to_string(model) + ": models run from 1 to 11");
  }
  const tarken::cups::PrintService& service = tarken::cups::LoadPrintService();
  // Asked first only to say whether the queue was made or changed; a server that cannot be asked
  // fails the request itself.
  const bool existed = service.FindQueue(queue).queue.has_value();
  // AddQueue runs once, before the first warning is printed. Warnings do not change the exit
  // status.
  for (const std::string& warning : service.AddQueue(queue, device, tarken::cups::PrinterDescriptionText(model))) {
    std::cerr << "tarken: warning: " << warning << "\n";
  }
  // The wording rests on the lookup made before AddQueue; asked now, a queue just made would be
  // found as well.
  std::cout << (existed ? "changed" : "made") << " the queue " << queue << ": "
            << tarken::host::FindModelDescription(model)->model_name << " (model " << model << ") at " << device
            << ", enabled and accepting jobs\n";
  return kExitSuccess;
}

int Remove(const GlobalOptions&, const std::vector<std::string>& words) {
  if (words.size() != 1) throw UsageError("queue remove takes one QUEUE");
  const std::string queue = QueueName(words[0]);
  tarken::cups::LoadPrintService().RemoveQueue(queue);
  std::cout << "removed the queue " << queue << "\n";
  return kExitSuccess;
}

constexpr Subcommand kSubcommands[] = {{"add", Add}, {"remove", Remove}};

}  // namespace

int RunQueueCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  return SubcommandTable{"queue", kUsage, kSubcommands}.Run(global, words);
}

}  // namespace cli
