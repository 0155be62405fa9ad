// SPDX-License-Identifier: Apache-2.0
#include "printers/printer_opening.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "host/host_error.h"
#include "host/printer_description.h"
#include "printers/description_options.h"
#include "printers/lpoptions_file.h"
#include "printers/options_sync.h"
#include "printers/stop_points.h"

namespace tarken::printers {
namespace {

using options::JobOptions;

// How often a publication reads the options file again when lpoptions keeps changing it while the
// new file is made; each round carries lpoptions' changes, so a later round only repeats the rename.
constexpr int kPublicationRounds = 8;

std::unique_ptr<host::Printer> OpenLocal(host::SettingsStore& store, const ChosenPrinter& chosen) {
  try {
    return std::make_unique<host::Printer>(store, chosen.name);
  } catch (const host::PrinterNotInstalled& error) {
    if (chosen.server_problem.empty()) throw;
    throw host::InvalidRequest(std::string(error.what()) + ", and " + chosen.server_problem +
                               " (tarken printers list shows the printers)");
  }
}

// The options of the travelling fields alone, without the description's own.
OptionValues FieldsOnly(const OptionValues& values) {
  OptionValues fields;
  for (const auto& [name, value] : values) {
    if (FindDescriptionOption(name) == nullptr) fields.emplace(name, value);
  }
  return fields;
}

// The queue's line with the managed options replaced by `own`, the others kept.
NamedValues LineOptions(const options::OptionModel& option_model, const NamedValues& line, const OptionValues& own) {
  NamedValues options;
  for (const auto& [name, value] : line) {
    if (!IsManaged(option_model, name)) options.emplace_back(name, value);
  }
  options.insert(options.end(), own.begin(), own.end());
  std::sort(options.begin(), options.end());
  return options;
}

int StoredModel(host::SettingsStore& store, const std::string& name) {
  const std::optional<host::PrinterRecord> record = store.FindPrinter(name);
  if (!record) return 0;
  const host::PrinterDescription* description = host::FindModelDescriptionNamed(record->model_name);
  return description == nullptr ? 0 : description->model;
}

}  // namespace

struct QueueSide {
  cups::ServiceQueue queue;
  options::OptionModel option_model;
  std::string path;          // the user's options file
  JobOptions defaults;       // QueueDefaults
  OptionValues read;         // the managed options as the file held them when the printer opened
  JobOptions in_step;        // the record in step, before the command's change
  OptionValues description;  // the user's own description options the command means to keep
  std::optional<SyncState> last;

  explicit QueueSide(const cups::ServiceQueue& service_queue)
      : queue(service_queue), option_model(service_queue.model), path(UserOptionsPath()) {
    const OptionsFile file = OptionsFile::Read(path);
    read = ManagedOptions(option_model, file.Options(queue.name));
    defaults = QueueDefaults(queue, OptionsFile::ReadIfPermitted(MachineOptionsPath()).Options(queue.name));
    for (const auto& [name, value] : read) {
      if (FindDescriptionOption(name) != nullptr) description.emplace(name, value);
    }
    StopPoint("options-read");
  }

  SyncState StateFor(const OptionValues& own) const { return {FieldsOnly(own), ValueNames(option_model, defaults)}; }

  // Whether the stored record and the file are in step and the sync state says so.
  bool InStepAlready(const JobOptions& stored) const {
    const SyncState now = StateFor(read);
    return in_step.bytes == stored.bytes && OwnOptions(option_model, defaults, in_step) == now.own && last &&
           last->own == now.own && last->defaults == now.defaults;
  }

  // Takes lpoptions' newer values of the fields into the record.
  void Take(JobOptions& record, const std::vector<std::string>& names, const OptionValues& now) const {
    for (const std::string& name : names) {
      const options::Option* option = TravellingOption(option_model, name);
      if (option == nullptr) continue;
      const auto value = now.find(name);
      if (value != now.end()) {
        ApplyServiceValue(option_model, record, *option, value->second, OwnOptionsSource(queue.name));
      } else {
        CopyField(record, *option, defaults);
      }
    }
  }
};

PrinterChange::PrinterChange(host::SettingsStore& store, const ChosenPrinter& chosen) : store_(store) {
  if (!chosen.queue) {
    transaction_.emplace(store);
    printer_ = OpenLocal(store, chosen);
    return;
  }
  // The file is read before the store is locked, so that no other command waits for it.
  queue_ = std::make_unique<QueueSide>(*chosen.queue);
  transaction_.emplace(store);
  const std::string& name = chosen.queue->name;
  std::string password;
  if (store.FindPrinter(name) && StoredModel(store, name) != chosen.queue->model) {
    // A queue made again for another model starts again, as a new one; the password stays.
    if (StoredModel(store, name) != 0) {
      password = options::Text(host::Printer(store, name).LoadOptions(), options::Field::Password);
    }
    store.ForgetPrinter(name);
  }
  if (!store.FindPrinter(name)) host::Printer::Add(store, name, chosen.queue->model);
  printer_ = std::make_unique<host::Printer>(store, name);
  if (!password.empty()) {
    JobOptions record = printer_->LoadOptions();
    options::SetText(record, options::Field::Password, password);
    printer_->StoreOptions(record);
  }
  const std::optional<std::string> state = store.QueueSyncState(name);
  if (state) queue_->last = DecodeSyncState(*state);
  const JobOptions stored = printer_->LoadOptions();
  queue_->in_step =
      InStep(queue_->option_model, stored, queue_->defaults, FieldsOnly(queue_->read), queue_->last, name);
  if (queue_->in_step.bytes != stored.bytes) printer_->StoreOptions(queue_->in_step);
}

PrinterChange::~PrinterChange() = default;

void PrinterChange::SetOwnDescriptionValue(std::string_view keyword, std::optional<std::string> value) {
  if (!queue_) return;
  if (value) {
    queue_->description[std::string(keyword)] = *value;
  } else {
    queue_->description.erase(std::string(keyword));
  }
}

void PrinterChange::ResetToQueueDefaults() {
  if (!queue_) return;
  printer_->StoreOptions(queue_->defaults);
  queue_->description.clear();
}

void PrinterChange::Commit() {
  if (queue_) {
    Publish();
  } else {
    transaction_->Commit();
  }
  transaction_.reset();
}

void PrinterChange::Publish() {
  QueueSide& side = *queue_;
  const std::string& name = side.queue.name;
  JobOptions record = printer_->LoadOptions();
  OptionValues intended = OwnOptions(side.option_model, side.defaults, record);
  intended.insert(side.description.begin(), side.description.end());
  std::set<std::string> names;
  for (const auto& [keyword, value] : ValueNames(side.option_model, side.defaults)) names.insert(keyword);
  for (const DescriptionOption& option : DescriptionOptions()) names.insert(std::string(option.keyword));

  const OptionsFileLock lock(side.path);
  StopPoint("options-locked");
  OptionValues since = side.read;
  bool committed = false;
  try {
    for (int round = 0; round < kPublicationRounds; ++round) {
      OptionsFile file = OptionsFile::Read(side.path);
      const OptionValues now = ManagedOptions(side.option_model, file.Options(name));
      const Publication publication = MergeForPublication(names, since, intended, now);
      const std::string old_text = file.Text();
      file.SetOptions(name, LineOptions(side.option_model, file.Options(name), publication.own));
      if (!transaction_) transaction_.emplace(store_);
      side.Take(record, publication.taken, now);
      printer_->StoreOptions(record);
      if (file.Text() == old_text) {
        // The file holds the options already: the store alone commits.
        store_.SetQueueSyncState(name, EncodeSyncState(side.StateFor(now)));
        transaction_->Commit();
        transaction_.reset();
        return;
      }
      OptionsFileReplacement replacement(side.path, file.Text());
      StopPoint("options-prepared");
      store_.SetQueueSyncState(name, EncodeSyncState(side.StateFor(now)));
      transaction_->Commit();
      transaction_.reset();
      committed = true;
      StopPoint("store-committed");
      if (OptionsFile::Read(side.path).Text() == old_text) {
        replacement.Replace();
        StopPoint("options-replaced");
        try {
          host::WriteTransaction done(store_);
          store_.SetQueueSyncState(name, EncodeSyncState(side.StateFor(publication.own)));
          done.Commit();
        } catch (const host::StoreError&) {
          // Both sides hold the change; the next command finds the file changed to exactly the
          // store's values and records that instead.
        }
        return;
      }
      // lpoptions changed the file meanwhile: the next round merges what it changed.
      since = now;
      intended = publication.own;
    }
    throw std::runtime_error("cannot write " + side.path + ": another program kept changing it");
  } catch (...) {
    if (committed) PutBack();
    throw;
  }
}

// After a failure that followed a commit of the change: the record as it was before the command's
// change, and the sync state of the file as the command first read it, so that what lpoptions
// changed meanwhile is taken at the next synchronisation and the command's change is on no side.
void PrinterChange::PutBack() {
  try {
    host::WriteTransaction transaction(store_);
    printer_->StoreOptions(queue_->in_step);
    store_.SetQueueSyncState(queue_->queue.name, EncodeSyncState(queue_->StateFor(queue_->read)));
    transaction.Commit();
  } catch (const std::exception&) {
    // The store keeps the change and says the file does not hold it: the next command publishes it.
  }
}

std::unique_ptr<host::Printer> OpenChosenPrinter(host::SettingsStore& store, const ChosenPrinter& chosen) {
  if (!chosen.queue) return OpenLocal(store, chosen);
  const std::string& name = chosen.queue->name;
  // A record already in step is only read: no write lock, so a read-only store serves it.
  if (store.FindPrinter(name) && StoredModel(store, name) == chosen.queue->model) {
    QueueSide side(*chosen.queue);
    auto printer = std::make_unique<host::Printer>(store, name);
    if (const std::optional<std::string> state = store.QueueSyncState(name)) side.last = DecodeSyncState(*state);
    const JobOptions stored = printer->LoadOptions();
    side.in_step = InStep(side.option_model, stored, side.defaults, FieldsOnly(side.read), side.last, name);
    if (side.InStepAlready(stored)) return printer;
  }
  PrinterChange change(store, chosen);
  change.Commit();
  return change.TakePrinter();
}

void PublishOptions(host::SettingsStore& store, const ChosenPrinter& chosen) {
  if (!chosen.queue) return;
  PrinterChange(store, chosen).Commit();
}

OptionValues QueueJobOptions(const cups::ServiceQueue& queue, const JobOptions& record) {
  const JobOptions defaults =
      QueueDefaults(queue, OptionsFile::ReadIfPermitted(MachineOptionsPath()).Options(queue.name));
  return OwnOptions(options::OptionModel(queue.model), defaults, record);
}

std::vector<DescriptionValue> DescriptionValues(const ChosenPrinter& chosen) {
  std::vector<DescriptionValue> values;
  if (!chosen.queue) return values;
  const options::OptionModel option_model(chosen.queue->model);
  const OptionValues own =
      ManagedOptions(option_model, OptionsFile::Read(UserOptionsPath()).Options(chosen.queue->name));
  for (const DescriptionOption& option : DescriptionOptions()) {
    DescriptionValue value{&option, {}, std::string(option.default_choice), false};
    for (const auto& [keyword, choice] : chosen.queue->defaults) {
      if (keyword == option.keyword) value.queue_default = choice;
    }
    value.value = value.queue_default;
    if (const auto found = own.find(std::string(option.keyword)); found != own.end()) {
      value.value = found->second;
      value.own = true;
    }
    values.push_back(std::move(value));
  }
  return values;
}

SheetRunPrinter::SheetRunPrinter(host::SettingsStore& store, const ChosenPrinter& chosen, bool may_store) {
  if (may_store) {
    change_.emplace(store, chosen);
  } else {
    opened_ = OpenChosenPrinter(store, chosen);
  }
}

void SheetRunPrinter::Commit() {
  if (change_) change_->Commit();
}

}  // namespace tarken::printers
