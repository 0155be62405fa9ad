// SPDX-License-Identifier: Apache-2.0
#include "cli/queue_printers.h"

#include <pwd.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <sstream>

#include "cups/ppd_keywords.h"
#include "cups/print_server_presence.h"
#include "cups/print_service_library.h"
#include "cups/queue_name.h"
#include "host/host_error.h"
#include "options/option_model.h"

namespace cli {
namespace {

using options::Field;
using options::JobOptions;
using NamedValues = std::vector<std::pair<std::string, std::string>>;

// Fields that never travel as the user's options: the password and the record's own tag.
bool StaysInTheStore(const options::Option& option) {
  return option.field == Field::Password || option.kind == options::OptionKind::kReserved;
}

// Applies NAME=VALUE from the print service when it names a field of the model; a value that the
// model does not take is left out with a warning naming where it came from.
void ApplyFromService(const options::OptionModel& option_model, JobOptions& record, const options::Option& option,
                      const std::string& value, options::ParseMode mode, const std::string& source) {
  std::string given = value;
  if (option.kind == options::OptionKind::kText) {
    // The description's "None" gives no text: the field keeps the model's default, as in the filter.
    const std::optional<std::string> text = tarken::cups::TextOfChoice(value);
    if (!text) return;
    given = *text;
  }
  try {
    options::OptionModel::Apply(record, option_model.ParseValue(option, given, mode));
  } catch (const options::OptionError& error) {
    std::cerr << "tarken: " << source << ": " << error.what() << "; left out\n";
  }
}

// The record before the user's own options: the model's defaults under the queue's.
JobOptions QueueDefaults(const tarken::cups::ServiceQueue& queue, const options::OptionModel& option_model) {
  JobOptions record = options::FirstTimeDefaults(queue.model);
  for (const auto& [keyword, choice] : queue.defaults) {
    const options::Option* option = option_model.FindOption(keyword);
    if (option == nullptr || StaysInTheStore(*option)) continue;
    ApplyFromService(option_model, record, *option, choice, options::ParseMode::kChecked,
                     "the defaults of the queue " + queue.name);
  }
  return record;
}

// Each travelling field's value by its name, as options show names it.
std::map<std::string, std::string> ValueNames(const options::OptionModel& option_model, const JobOptions& record) {
  std::map<std::string, std::string> names;
  for (const options::Option& option : option_model.options()) {
    if (!StaysInTheStore(option)) names[std::string(option.name)] = options::OptionModel::ValueName(option, record);
  }
  return names;
}

// The state of the last synchronisation of a queue's record (SettingsStore::QueueSyncState): the
// user's own options as they stood in lpoptions, and the queue's defaults, both by field name.
// Kept as lines "own NAME=VALUE" and "default NAME=VALUE", a backslash and a line end in a value
// escaped as "\\" and "\n".
struct SyncState {
  std::map<std::string, std::string> own;
  std::map<std::string, std::string> defaults;
};

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return escaped;
}

std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      plain += text[++i] == 'n' ? '\n' : text[i];
    } else {
      plain += text[i];
    }
  }
  return plain;
}

std::string Encode(const SyncState& state) {
  std::string text;
  for (const auto& [name, value] : state.own) text += "own " + name + "=" + Escaped(value) + "\n";
  for (const auto& [name, value] : state.defaults) text += "default " + name + "=" + Escaped(value) + "\n";
  return text;
}

SyncState Decode(const std::string& text) {
  SyncState state;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    const std::size_t equals = line.find('=');
    if (space == std::string::npos || equals == std::string::npos || equals < space) continue;
    auto& side = line.compare(0, space, "own") == 0 ? state.own : state.defaults;
    side[line.substr(space + 1, equals - space - 1)] = Unescaped(line.substr(equals + 1));
  }
  return state;
}

// The user's own options of tarken's fields, by the fields' own names.
std::map<std::string, std::string> OwnFields(const options::OptionModel& option_model,
                                             const NamedValues& user_options) {
  std::map<std::string, std::string> own;
  for (const auto& [name, value] : user_options) {
    const options::Option* option = option_model.FindOption(name);
    if (option != nullptr && !StaysInTheStore(*option)) own[std::string(option->name)] = value;
  }
  return own;
}

std::map<std::string, std::string> AsMap(const NamedValues& values) { return {values.begin(), values.end()}; }

// Sets the field to its value in `from`.
void CopyField(JobOptions& record, const options::Option& option, const JobOptions& from) {
  if (option.kind == options::OptionKind::kText) {
    options::SetText(record, option.field, options::Text(from, option.field));
  } else {
    options::SetWord(record, option.field, options::Word(from, option.field));
  }
}

// The record in step (queue_printers.h), field by field. The lpoptions side changed when its value
// differs from the one last seen (always, before the first synchronisation): its value wins, or
// the queue's default when it has none. Otherwise the store's value stands, except that a field
// with no own value that still holds the queue's default as it was follows the queue's default as
// it is now (the administrator changed it).
JobOptions InStep(const options::OptionModel& option_model, const JobOptions& stored, const JobOptions& defaults,
                  const std::map<std::string, std::string>& own, const std::optional<SyncState>& last,
                  const std::string& queue) {
  JobOptions in_step = stored;
  for (const options::Option& option : option_model.options()) {
    if (StaysInTheStore(option)) continue;
    const std::string name(option.name);
    const auto now = own.find(name);
    const bool has_own = now != own.end();
    bool changed = !last;
    if (last) {
      const auto before = last->own.find(name);
      changed = has_own != (before != last->own.end()) || (has_own && now->second != before->second);
    }
    if (changed && has_own) {
      ApplyFromService(option_model, in_step, option, now->second, options::ParseMode::kRaw,
                       "your options for the queue " + queue + " (lpoptions -p " + queue + ")");
      continue;
    }
    if (!changed) {
      if (has_own) continue;
      const auto old_default = last->defaults.find(name);
      if (old_default == last->defaults.end() ||
          old_default->second != options::OptionModel::ValueName(option, stored)) {
        continue;
      }
    }
    CopyField(in_step, option, defaults);
  }
  return in_step;
}

// What bringing a queue's record in step comes to.
struct Synchronisation {
  JobOptions stored;
  JobOptions in_step;
  bool publishes;     // the user's own options in lpoptions must change
  std::string state;  // the sync state after it
  std::optional<std::string> last_state;

  bool needs_writing() const { return in_step.bytes != stored.bytes || publishes || last_state != state; }
};

Synchronisation Synchronise(tarken::host::SettingsStore& store, tarken::host::Printer& printer,
                            const tarken::cups::ServiceQueue& queue, const NamedValues& user_options) {
  const options::OptionModel option_model(printer.description().model);
  Synchronisation sync;
  sync.stored = printer.LoadOptions();
  const JobOptions defaults = QueueDefaults(queue, option_model);
  const std::map<std::string, std::string> own = OwnFields(option_model, user_options);
  sync.last_state = store.QueueSyncState(queue.name);
  sync.in_step = InStep(option_model, sync.stored, defaults, own,
                        sync.last_state ? std::optional(Decode(*sync.last_state)) : std::nullopt, queue.name);
  const NamedValues own_now = OwnOptions(queue, sync.in_step);
  sync.publishes = AsMap(own_now) != own;
  sync.state = Encode({AsMap(own_now), ValueNames(option_model, defaults)});
  return sync;
}

}  // namespace

ChosenPrinter ChoosePrinter(const GlobalOptions& global, tarken::host::SettingsStore& store) {
  ChosenPrinter chosen{global.printer, std::nullopt, {}};
  if (!global.printer_named) chosen.name = store.DefaultLocalPrinter().value_or(global.printer);
  if (global.printer_named && !tarken::cups::IsQueueName(global.printer)) return chosen;
  // Without a printer named, the user's default destination is asked for only where a server may
  // answer: elsewhere the local default printer serves, and libcups is never loaded.
  if (!global.printer_named && !tarken::cups::PrintServerMayAnswer()) return chosen;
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
  // Asked before the store is locked, so that no other command waits on the server for it.
  const NamedValues user_options = tarken::cups::LoadPrintService().UserOptions(queue.name);
  // A record already in step is only read: no write lock, so a read-only store serves it.
  if (store.FindPrinter(queue.name)) {
    auto printer = std::make_unique<tarken::host::Printer>(store, queue.name);
    if (!Synchronise(store, *printer, queue, user_options).needs_writing()) return printer;
  }
  tarken::host::WriteTransaction transaction(store);
  if (!store.FindPrinter(queue.name)) tarken::host::Printer::Add(store, queue.name, queue.model);
  auto printer = std::make_unique<tarken::host::Printer>(store, queue.name);
  const Synchronisation sync = Synchronise(store, *printer, queue, user_options);
  if (sync.in_step.bytes != sync.stored.bytes) printer->StoreOptions(sync.in_step);
  // A change that only the store held (from the property window) reaches lpoptions now.
  if (sync.publishes)
    PublishOptions(store, chosen, sync.in_step);
  else
    store.SetQueueSyncState(queue.name, sync.state);
  transaction.Commit();
  return printer;
}

NamedValues OwnOptions(const tarken::cups::ServiceQueue& queue, const JobOptions& record) {
  const options::OptionModel option_model(queue.model);
  const JobOptions defaults = QueueDefaults(queue, option_model);
  NamedValues values;
  for (const options::Option& option : option_model.options()) {
    if (StaysInTheStore(option)) continue;
    const std::string value = options::OptionModel::ValueName(option, record);
    if (value != options::OptionModel::ValueName(option, defaults)) values.emplace_back(option.name, value);
  }
  return values;
}

void PublishOptions(tarken::host::SettingsStore& store, const ChosenPrinter& chosen, const JobOptions& record) {
  if (!chosen.queue) return;
  const options::OptionModel option_model(chosen.queue->model);
  std::vector<std::string> managed;
  for (const options::Option& option : option_model.options()) {
    if (!StaysInTheStore(option)) managed.emplace_back(option.name);
  }
  // A record reset to the model's defaults gives the user no options of their own.
  const bool reset = record.bytes == options::FirstTimeDefaults(chosen.queue->model).bytes;
  const NamedValues own = reset ? NamedValues{} : OwnOptions(*chosen.queue, record);
  tarken::cups::LoadPrintService().SetUserOptions(chosen.queue->name, managed, own);
  store.SetQueueSyncState(chosen.queue->name,
                          Encode({AsMap(own), ValueNames(option_model, QueueDefaults(*chosen.queue, option_model))}));
}

std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : std::to_string(::geteuid());
}

}  // namespace cli
