// SPDX-License-Identifier: Apache-2.0
// `tarken options`: the stored option record of a printer, listed with every field's choices, shown,
// set and reset field by field by name, exported and imported as its raw 280 bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/options_listing.h"
#include "cli/secret_input.h"
#include "cli/subcommand_table.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "options/option_constraints.h"
#include "options/option_model.h"
#include "options/record_file.h"
#include "platform/posix_io.h"
#include "platform/spooler.h"
#include "printers/description_options.h"
#include "printers/printer_opening.h"

namespace cli {
namespace {

using options::JobOptions;
using tarken::printers::PrinterChange;

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] options COMMAND\n"
    "  list [--json]               every option with its choices, the stored one starred and the\n"
    "                              default in parentheses (ColorModel/Color Model: *Gray CMYK (default CMYK))\n"
    "  show [--json]               every option with its stored value\n"
    "  set [--raw] NAME=VALUE...   store options by name, all in one commit: a choice's name or\n"
    "                              number, a number in its range, a text of at most its bytes;\n"
    "                              --raw stores any number from -32768 to 65535 and cuts texts;\n"
    "                              Password=- reads the password from standard input (never\n"
    "                              give it on the command line)\n"
    "  reset [NAME...]             reset the named options to the model's defaults; with no\n"
    "                              NAME, forget the stored options and install the printer again\n"
    "                              (a queue's: the queue's defaults, and none of your own)\n"
    "  export FILE|-               write the stored record's 280 bytes (FILE gets mode 0600)\n"
    "  import [--raw] [FILE|-]     store a record of exactly 280 bytes that keeps the option\n"
    "                              rules; --raw stores it as it is\n"
    "  check                       report the option rules that the stored record breaks\n"
    "Names are the printer description's keywords and match in any case. A choice that forces\n"
    "another option's value settles it, with a notice; a value that a choice forbids is refused\n"
    "(see the option rules in the manual). A queue's PageSize is kept with your own options for\n"
    "the queue (lpoptions); a local printer has none.\n";

// The option table of the printer's copier model.
options::OptionModel OptionModelOf(tarken::host::Printer& printer) {
  return options::OptionModel(printer.description().model);
}

// The lines for standard error once the change is stored: what the rules settled, and what a record
// stored as it is breaks.
using Notices = std::vector<std::string>;
Notices SettledNotices(const std::vector<std::string>& settled) {
  Notices notices;
  for (const std::string& line : settled) notices.push_back("set " + line);
  return notices;
}
Notices BrokenRuleWarnings(const options::OptionModel& option_model, const JobOptions& record) {
  Notices warnings;
  for (const std::string& broken : options::BrokenConstraints(option_model, record)) {
    warnings.push_back("warning: the stored options break a rule: " + broken);
  }
  return warnings;
}
void Tell(const Notices& notices) {
  for (const std::string& notice : notices) std::cerr << "tarken: " << notice << "\n";
}

// Why a local printer takes no description option (PageSize): the record has no paper size.
std::string NoneForALocalPrinter(const tarken::printers::DescriptionOption& option) {
  return std::string(option.keyword) + " is the paper size that a queue's jobs ask the print service for (" +
         std::string(option.job_attribute) + "=); the option record has none, so a local printer takes no " +
         std::string(option.keyword);
}

// The description's own options among the assignments (PageSize=A4), taken out and checked;
// every bad one is added to `errors`.
std::vector<std::pair<const tarken::printers::DescriptionOption*, std::string>> TakeDescriptionAssignments(
    const options::OptionModel& option_model, bool for_queue, std::vector<std::string>& assignments,
    std::string& errors) {
  std::vector<std::pair<const tarken::printers::DescriptionOption*, std::string>> taken;
  std::vector<std::string> rest;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const tarken::printers::DescriptionOption* option = tarken::printers::FindDescriptionOption(name);
    if (option == nullptr || option_model.FindOption(name) != nullptr || equals == std::string::npos) {
      rest.push_back(assignment);
      continue;
    }
    const std::string value = assignment.substr(equals + 1);
    const std::optional<std::string> choice = tarken::printers::FindDescriptionChoice(*option, value);
    if (!for_queue) {
      errors += (errors.empty() ? "" : "\n") + NoneForALocalPrinter(*option);
    } else if (!choice) {
      errors += (errors.empty() ? "" : "\n") + tarken::printers::NoSuchChoice(*option, value);
    } else {
      taken.emplace_back(option, *choice);
    }
  }
  assignments = std::move(rest);
  return taken;
}

Notices Set(PrinterChange& change, bool for_queue, const std::vector<std::string>& words) {
  tarken::host::Printer& printer = change.printer();
  std::vector<std::string> assignments = words;
  const bool raw = !assignments.empty() && assignments.front() == "--raw";
  if (raw) assignments.erase(assignments.begin());
  if (assignments.empty()) throw UsageError("options set needs at least one NAME=VALUE");
  const options::OptionModel option_model = OptionModelOf(printer);
  std::string errors;
  const auto described = TakeDescriptionAssignments(option_model, for_queue, assignments, errors);
  JobOptions record = printer.LoadOptions();
  std::vector<std::string> notices;
  try {
    notices = options::ApplyAssignmentsWithConstraints(option_model, record, assignments,
                                                       raw ? options::ParseMode::kRaw : options::ParseMode::kChecked);
  } catch (const options::OptionError& error) {
    errors += (errors.empty() ? "" : "\n") + std::string(error.what());
  }
  if (!errors.empty()) throw UsageError(errors + "\nnothing was stored (tarken options list shows the choices)");
  printer.StoreOptions(record);
  for (const auto& [option, choice] : described) change.SetOwnDescriptionValue(option->keyword, choice);
  return raw ? BrokenRuleWarnings(option_model, record) : SettledNotices(notices);
}

Notices Import(tarken::host::Printer& printer, const JobOptions& record, bool raw) {
  const options::OptionModel option_model = OptionModelOf(printer);
  if (!raw) {
    try {
      options::RequireConstraintsHeld(option_model, record, "the record breaks the option rules:");
    } catch (const options::OptionError& error) {
      throw UsageError(std::string(error.what()) + "\nnothing was stored (options import --raw stores it as it is)");
    }
  }
  printer.StoreOptions(record);
  return BrokenRuleWarnings(option_model, record);
}

// `options check`: exit status 1 when the record breaks a rule.
int Check(tarken::host::Printer& printer) {
  const std::vector<std::string> broken = options::BrokenConstraints(OptionModelOf(printer), printer.LoadOptions());
  if (broken.empty()) {
    std::cout << "the stored options keep every option rule" << std::endl;
    return kExitSuccess;
  }
  for (const std::string& line : broken) std::cout << "the stored options break a rule: " << line << "\n";
  std::cout << "(tarken options set NAME=VALUE chooses a value that keeps the rule)" << std::endl;
  return kExitFailure;
}

Notices ResetFields(PrinterChange& change, bool for_queue, const std::vector<std::string>& names) {
  tarken::host::Printer& printer = change.printer();
  const options::OptionModel option_model = OptionModelOf(printer);
  const JobOptions before = printer.LoadOptions();
  JobOptions record = before;
  std::vector<options::Field> named;
  std::string errors;
  for (const std::string& name : names) {
    const tarken::printers::DescriptionOption* described = tarken::printers::FindDescriptionOption(name);
    if (described != nullptr && option_model.FindOption(name) == nullptr) {
      if (for_queue) {
        change.SetOwnDescriptionValue(described->keyword, std::nullopt);
      } else {
        errors += (errors.empty() ? "" : "\n") + NoneForALocalPrinter(*described);
      }
      continue;
    }
    try {
      const options::Option& option = option_model.RequireOption(name);
      if (option.kind == options::OptionKind::kText) {
        options::SetText(record, option.field, option.default_text);
      } else {
        options::SetWord(record, option.field, option.default_number);
      }
      named.push_back(option.field);
    } catch (const options::OptionError& error) {
      errors += (errors.empty() ? "" : "\n") + std::string(error.what());
    }
  }
  const options::ConstraintOutcome outcome = options::SettleConstraints(option_model, before, record, named);
  for (const std::string& refusal : outcome.refusals) errors += (errors.empty() ? "" : "\n") + refusal;
  if (!errors.empty()) throw UsageError(errors + "\nnothing was reset");
  printer.StoreOptions(record);
  return SettledNotices(outcome.notices);
}

// Writes the record through the spooler: a file is written under a temporary name and renamed into
// place only when it is whole, so a failed export leaves the previous one as it was; standard
// output, a device or a FIFO is written in place.
int Export(tarken::host::Printer& printer, const std::string& path) {
  if (path == "-" && ::isatty(STDOUT_FILENO)) {
    throw UsageError(
        "the record is 280 bytes of binary data, not for a terminal: use options export FILE, "
        "or options export - > FILE");
  }
  const JobOptions record = printer.LoadOptions();
  const int16_t job = OpenJob(path.c_str(), "options", 0);
  if (job <= 0) throw std::runtime_error("cannot export the record: " + platform::LastSpoolError());
  // The record holds the password in clear: the file is its owner's alone, also when it replaces
  // one, from the moment it stands under its name.
  platform::KeepJobPrivate(job);
  // A failed write fails the job, and closing a failed job leaves no file of it.
  const int16_t written = WriteSpool(job, record.bytes.data(), static_cast<uint16_t>(record.bytes.size()));
  if (CloseJob(job) < 0 || written < 0)
    throw std::runtime_error("cannot export the record: " + platform::LastSpoolError());
  return kExitSuccess;
}

// The record from a descriptor; a source that is no record is bad input.
JobOptions ReadRecordFrom(int fd, const std::string& source) {
  try {
    return options::ReadRecord(fd, source);
  } catch (const options::OptionError& error) {
    throw UsageError(error.what());
  }
}

// The record that `options import` stores, read before the store is locked for writing.
JobOptions ReadImportedRecord(const std::string& path) {
  if (path == "-") return ReadRecordFrom(STDIN_FILENO, "the input");
  const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  return ReadRecordFrom(file.get(), path);
}

// `options show` and `options list`, each with --json at most.
int ShowOrList(const GlobalOptions& global, const std::vector<std::string>& words, bool list) {
  const char* subcommand = list ? "list" : "show";
  const bool json = words.size() == 1 && words[0] == "--json";
  if (!words.empty() && !json) throw UsageError(std::string("options ") + subcommand + " takes only --json");
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const tarken::printers::ChosenPrinter chosen = tarken::printers::ChoosePrinter(*store, WantedPrinter(global));
  const auto opened = tarken::printers::OpenChosenPrinter(*store, chosen);
  const options::OptionModel option_model = OptionModelOf(*opened);
  const JobOptions record = opened->LoadOptions();
  const std::vector<tarken::printers::DescriptionValue> described = tarken::printers::DescriptionValues(chosen);
  std::cout << (list ? ListOptions(option_model, record, described, json)
                     : ShowOptions(option_model, record, described, json));
  if (!list) Tell(BrokenRuleWarnings(option_model, record));
  return kExitSuccess;
}

// The one FILE of `options export` or `options import`, standard input or output without one.
std::string OneFile(const std::vector<std::string>& files, const char* subcommand) {
  if (files.size() > 1) throw UsageError(std::string("options ") + subcommand + " takes one FILE at most");
  return files.empty() ? "-" : files[0];
}

// What the command reads and what it stores are one change of the printer (one transaction of
// the store, and for a queue one publication of the user's own options), so no other writer comes
// between; the notices are told once the change is stored.
template <class Change>
int StoreChange(const GlobalOptions& global, Change change) {
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const tarken::printers::ChosenPrinter chosen = tarken::printers::ChoosePrinter(*store, WantedPrinter(global));
  PrinterChange printer_change(*store, chosen);
  const Notices notices = change(printer_change, chosen.queue.has_value());
  printer_change.Commit();
  Tell(notices);
  return kExitSuccess;
}

// With no NAME, a local printer's record is forgotten and installed again; a queue's becomes the
// queue's defaults, and the user keeps no options of their own for it.
int ResetAll(const GlobalOptions& global) {
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  const tarken::printers::ChosenPrinter chosen = tarken::printers::ChoosePrinter(*store, WantedPrinter(global));
  if (!chosen.queue) {
    tarken::host::Printer::Reset(*store, chosen.name);
    return kExitSuccess;
  }
  PrinterChange change(*store, chosen);
  change.ResetToQueueDefaults();
  change.Commit();
  return kExitSuccess;
}

int RunShow(const GlobalOptions& global, const std::vector<std::string>& words) {
  return ShowOrList(global, words, false);
}

int RunList(const GlobalOptions& global, const std::vector<std::string>& words) {
  return ShowOrList(global, words, true);
}

int RunSet(const GlobalOptions& global, const std::vector<std::string>& words) {
  // The password comes from standard input before the store is locked for writing.
  std::vector<std::string> assignments = words;
  TakePasswordFromInput(assignments);
  return StoreChange(global,
                     [&](PrinterChange& change, bool for_queue) { return Set(change, for_queue, assignments); });
}

int RunReset(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.empty()) return ResetAll(global);
  return StoreChange(global,
                     [&](PrinterChange& change, bool for_queue) { return ResetFields(change, for_queue, words); });
}

int RunExport(const GlobalOptions& global, const std::vector<std::string>& words) {
  const std::string file = OneFile(words, "export");
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  return Export(*OpenWantedPrinter(*store, global), file);
}

int RunImport(const GlobalOptions& global, const std::vector<std::string>& words) {
  std::vector<std::string> files = words;
  const bool raw = !files.empty() && files.front() == "--raw";
  if (raw) files.erase(files.begin());
  const JobOptions imported = ReadImportedRecord(OneFile(files, "import"));
  return StoreChange(global, [&](PrinterChange& change, bool) { return Import(change.printer(), imported, raw); });
}

int RunCheck(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (!words.empty()) throw UsageError("options check takes no arguments");
  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  return Check(*OpenWantedPrinter(*store, global));
}

constexpr Subcommand kSubcommands[] = {
    {"list", RunList},     {"show", RunShow},     {"set", RunSet},     {"reset", RunReset},
    {"export", RunExport}, {"import", RunImport}, {"check", RunCheck},
};

}  // namespace

int RunOptionsCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  return SubcommandTable{"options", kUsage, kSubcommands}.Run(global, words);
}

}  // namespace cli
