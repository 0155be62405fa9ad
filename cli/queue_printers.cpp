#include "cli/queue_printers.h"

#include <pwd.h>
#include <unistd.h>

#include <iostream>

#include "cups/ppd_keywords.h"
#include "cups/print_service_library.h"
#include "cups/queue_name.h"
#include "host/host_error.h"
#include "options/option_model.h"

namespace cli {
namespace {

using options::Field;
using options::JobOptions;

// Fields that never travel as the user's options: the password and the record's own tag.
bool StaysInTheStore(const options::Option& option) {
  return option.field == Field::Password || option.kind == options::OptionKind::kReserved;
}

// Applies NAME=VALUE from the print service when it names a field of the model; a value that the
// model does not take is left out with a warning naming where it came from.
void ApplyFromService(const options::OptionModel& model, JobOptions& record, const std::string& name,
                      const std::string& value, options::ParseMode mode, const std::string& source) {
  const options::Option* option = model.FindOption(name);
  if (option == nullptr || StaysInTheStore(*option)) return;
  std::string given = value;
  if (option->kind == options::OptionKind::kText) {
    // The description's "None" gives no text: the field keeps the model's default, as in the filter.
    const std::optional<std::string> text = tarken::cups::TextOfChoice(value);
    if (!text) return;
    given = *text;
  }
  try {
    options::OptionModel::Apply(record, model.ParseValue(*option, given, mode));
  } catch (const options::OptionError& error) {
    std::cerr << "tarken: " << source << ": " << error.what() << "; left out\n";
  }
}

// The record before the user's own options: the model's defaults under the queue's.
JobOptions QueueDefaults(const tarken::cups::ServiceQueue& queue, const options::OptionModel& model) {
  JobOptions record = options::FirstTimeDefaults(queue.model);
  for (const auto& [keyword, choice] : queue.defaults) {
    ApplyFromService(model, record, keyword, choice, options::ParseMode::kChecked,
                     "the defaults of the queue " + queue.name);
  }
  return record;
}

}  // namespace

ChosenPrinter ChoosePrinter(const GlobalOptions& global) {
  ChosenPrinter chosen{global.printer, std::nullopt, {}};
  if (global.printer_named && !tarken::cups::IsQueueName(global.printer)) return chosen;
  const tarken::cups::QueueLookup lookup =
      tarken::cups::LoadPrintService().FindQueue(global.printer_named ? global.printer : std::string());
  chosen.server_problem = lookup.problem;
  if (lookup.queue) {
    chosen.name = lookup.queue->name;
    chosen.queue = lookup.queue;
  }
  return chosen;
}

std::unique_ptr<tarken::host::Printer> OpenChosenPrinter(tarken::host::SettingsStore& store,
                                                         const ChosenPrinter& chosen) {
  if (!chosen.queue) {
    try {
      return std::make_unique<tarken::host::Printer>(store, chosen.name);
    } catch (const tarken::host::PrinterNotInstalled& error) {
      if (chosen.server_problem.empty()) throw;
      throw tarken::host::InvalidRequest(std::string(error.what()) + ", and " + chosen.server_problem +
                                         " (tarken printers list shows the printers)");
    }
  }
  const tarken::cups::ServiceQueue& queue = *chosen.queue;
  tarken::host::WriteTransaction transaction(store);
  if (!store.FindPrinter(queue.name)) tarken::host::Printer::Add(store, queue.name, queue.model);
  auto printer = std::make_unique<tarken::host::Printer>(store, queue.name);
  const options::OptionModel model(printer->description().model);
  const JobOptions stored = printer->LoadOptions();
  JobOptions in_step = QueueDefaults(queue, model);
  for (const auto& [name, value] : tarken::cups::LoadPrintService().UserOptions(queue.name)) {
    ApplyFromService(model, in_step, name, value, options::ParseMode::kRaw,
                     "your options for the queue " + queue.name + " (lpoptions -p " + queue.name + ")");
  }
  options::SetText(in_step, Field::Password, options::Text(stored, Field::Password));
  if (in_step.bytes != stored.bytes) printer->StoreOptions(in_step);
  transaction.Commit();
  return printer;
}

std::vector<std::pair<std::string, std::string>> OwnOptions(const tarken::cups::ServiceQueue& queue,
                                                            const JobOptions& record) {
  const options::OptionModel model(queue.model);
  const JobOptions defaults = QueueDefaults(queue, model);
  std::vector<std::pair<std::string, std::string>> values;
  for (const options::Option& option : model.options()) {
    if (StaysInTheStore(option)) continue;
    const std::string value = options::OptionModel::ValueName(option, record);
    if (value != options::OptionModel::ValueName(option, defaults)) values.emplace_back(option.name, value);
  }
  return values;
}

void PublishOptions(const ChosenPrinter& chosen, const JobOptions& record) {
  if (!chosen.queue) return;
  const options::OptionModel model(chosen.queue->model);
  std::vector<std::string> managed;
  for (const options::Option& option : model.options()) {
    if (!StaysInTheStore(option)) managed.emplace_back(option.name);
  }
  // A record reset to the model's defaults gives the user no options of their own.
  const bool reset = record.bytes == options::FirstTimeDefaults(chosen.queue->model).bytes;
  tarken::cups::LoadPrintService().SetUserOptions(chosen.queue->name, managed,
                                                  reset ? decltype(OwnOptions(*chosen.queue, record)){}
                                                        : OwnOptions(*chosen.queue, record));
}

std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : std::to_string(::geteuid());
}

}  // namespace cli
