// SPDX-License-Identifier: Apache-2.0
// `tarken print`: prints a PostScript document to the printer, through the plug-in and any chained
// spool libraries, into the printer's spool directory, a file or standard output.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/secret_input.h"
#include "cups/print_service_library.h"
#include "host/print_job.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/spool_location.h"
#include "options/option_constraints.h"
#include "options/option_model.h"
#include "options/standard_attributes.h"
#include "platform/posix_io.h"
#include "printers/description_options.h"
#include "printers/printer_opening.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [-d NAME] print [FILE|-]... [-o NAME=VALUE]... [-n COPIES] [-t TITLE]\n"
    "                      [--output PATH|-] [--chain LIBRARY]... [--queue QUEUE]\n"
    "Prints PostScript documents, one job for each FILE (standard input when it is \"-\" or when\n"
    "no FILE is given), with the job ticket inserted at the end of each header. A job for a queue\n"
    "of the print service goes to the server (tarken printers list shows which printers are\n"
    "queues); one for a local printer into its spool folder.\n"
    "  -o NAME=VALUE     an option for these jobs only, over the stored ones, checked as options\n"
    "                    set checks it (also -oNAME=VALUE; repeatable); the store is not changed.\n"
    "                    lp's options too: sides=, collate=, print-color-mode=, finishings=,\n"
    "                    output-bin=, media-type= and multiple-document-handling= set the fields\n"
    "                    they stand for (an -o NAME=VALUE of the field itself wins over them);\n"
    "                    media=, page-ranges= and number-up= go to a queue, and so does the\n"
    "                    queue's PageSize= (as media=; your own from lpoptions when none is given)\n"
    "  -n COPIES         the number of copies (a queue's jobs)\n"
    "  -t TEXT, --title TEXT\n"
    "                    the jobs' title (default: each file's name)\n"
    "  --output PATH     write the job to PATH instead of the printer (one FILE): a file is replaced\n"
    "                    whole once the job is on disk; a device, FIFO or socket is written in place\n"
    "  --output -        write the jobs to standard output, unsynced, as a filter does\n"
    "  --chain LIBRARY   pass the jobs through a chained spool library; each one adds a stage, in\n"
    "                    the order given\n"
    "  --queue QUEUE     print to the print service's queue QUEUE, as -d QUEUE does\n"
    "Prints the file that each job became; a job written in place prints nothing; a job sent to a\n"
    "queue prints its request id (\"request id is QUEUE-N (1 file(s))\", as lp does).\n";

// A standard job attribute given with -o (options/standard_attributes.h), and its value as given.
struct StandardOption {
  const options::StandardAttribute* attribute;
  std::string value;
};

struct PrintWords {
  std::vector<std::string> files;
  // The description's own options (PageSize=A4), which only a queue's jobs ask for.
  std::vector<std::pair<const tarken::printers::DescriptionOption*, std::string>> described;
  std::vector<std::string> job_options;                             // NAME=VALUE of the record, in the order given
  std::vector<StandardOption> standard_options;                     // lp's, which job_options win over
  std::vector<std::pair<std::string, std::string>> job_attributes;  // for a queue
  bool title_given = false;
  std::string queue;
  tarken::host::PrintRequest request;
};

// A description option that the record lacks (PageSize=A4): checked here, asked of a queue as its
// job attribute (media=A4).
bool TakeDescriptionOption(PrintWords& parsed, const std::string& name, const std::string& value) {
  const tarken::printers::DescriptionOption* option = tarken::printers::FindDescriptionOption(name);
  if (option == nullptr) return false;
  const std::optional<std::string> choice = tarken::printers::FindDescriptionChoice(*option, value);
  if (!choice) throw UsageError("-o " + tarken::printers::NoSuchChoice(*option, value));
  parsed.described.emplace_back(option, *choice);
  return true;
}

// The values of a standard attribute that IPP fixes, for a message.
std::string ValuesOf(const options::StandardAttribute& attribute) {
  std::string values;
  for (const options::AttributeValue& value : attribute.values)
    values += std::string(values.empty() ? "" : " ") + value.keyword;
  return values;
}

// Sorts one -o NAME=VALUE: lp's standard attributes (options/standard_attributes.h) into the
// record's fields and the job's attributes, every other one into the record's.
void TakeJobOption(PrintWords& parsed, const std::string& option) {
  const std::size_t equals = option.find('=');
  const std::string name = option.substr(0, equals);
  const std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
  if (TakeDescriptionOption(parsed, name, value)) return;
  const options::StandardAttribute* attribute = options::FindStandardAttribute(name);
  if (attribute == nullptr) {
    parsed.job_options.push_back(option);
    return;
  }
  if (value.empty()) throw UsageError("-o " + name + " needs a value");
  if (attribute->kind == options::AttributeKind::kFixedValues && !attribute->takes_list &&
      options::FindAttributeValue(*attribute, value) == nullptr) {
    throw UsageError("-o " + name + " takes no value '" + value + "' (values: " + ValuesOf(*attribute) + ")");
  }
  if (attribute->kind != options::AttributeKind::kPrintService) parsed.standard_options.push_back({attribute, value});
  parsed.job_attributes.emplace_back(name, value);
}

// The record's settings of the standard attributes given, on the printer's model: each value (each
// of a list's) that the model takes; a value that it cannot carry out is refused, naming why.
std::vector<std::string> StandardSettings(const options::OptionModel& option_model,
                                          const std::vector<StandardOption>& given) {
  std::vector<std::string> settings;
  for (const StandardOption& option : given) {
    const options::StandardAttribute& attribute = *option.attribute;
    for (std::string_view values = option.value; !values.empty();) {
      const std::size_t comma = attribute.takes_list ? values.find(',') : std::string_view::npos;
      const std::string value(values.substr(0, comma));
      values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
      const std::string given_as = "-o " + std::string(attribute.name) + "=" + value;
      if (const std::optional<options::ModelValue> found = options::FindValueOn(option_model, attribute, value)) {
        settings.push_back(found->setting.Assignment());
      } else if (const options::AttributeValue* known = options::FindAttributeValue(attribute, value)) {
        throw UsageError(given_as + ": " + options::LackingOn(option_model, attribute, *known));
      } else {
        std::string values_on_model;
        for (const options::ModelValue& each : options::ValuesOn(option_model, attribute)) {
          values_on_model += (values_on_model.empty() ? "" : " ") + each.keyword;
        }
        throw UsageError(given_as + ": copier model " + std::to_string(option_model.model()) +
                         (values_on_model.empty() ? std::string(" has no setting for it")
                                                  : " has no such value (values: " + values_on_model + ")"));
      }
    }
  }
  return settings;
}

PrintWords ParseWords(const std::vector<std::string>& words) {
  PrintWords parsed;
  tarken::host::PrintRequest& request = parsed.request;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string chained;
    const bool output_given = !request.output.empty();
    std::string copies;
    if (TakeOption(words, i, "--output", "a path or -", request.output)) {
      if (request.output.empty()) throw UsageError("--output needs a path or -");
      if (output_given) throw UsageError("--output is given more than once; a job goes to one place");
      continue;
    }
    if (TakeOption(words, i, "--title", "the jobs' title", request.title) ||
        TakeOption(words, i, "-t", "the jobs' title", request.title)) {
      parsed.title_given = true;
      continue;
    }
    if (TakeOption(words, i, "-n", "a number of copies", copies)) {
      const std::optional<int32_t> count = options::ParseStrictInteger(copies);
      if (!count || *count < 1 || *count > 9999) throw UsageError("-n takes a number of copies from 1 to 9999");
      parsed.job_attributes.emplace_back("copies", copies);
      continue;
    }
    if (TakeOption(words, i, "--queue", "a queue's name", parsed.queue)) {
      if (parsed.queue.empty()) throw UsageError("--queue needs a queue's name");
      continue;
    }
    if (TakeOption(words, i, "--chain", "a spool library", chained)) {
      if (chained.empty()) throw UsageError("--chain needs a library");
      request.chain.push_back(chained);
      continue;
    }
    if (words[i] == "-o") {
      if (i + 1 >= words.size()) throw UsageError("-o needs NAME=VALUE");
      TakeJobOption(parsed, words[++i]);
      continue;
    }
    if (words[i].rfind("-o", 0) == 0) {
      TakeJobOption(parsed, words[i].substr(2));
      continue;
    }
    if (words[i] != "-" && words[i].rfind("-", 0) == 0) {
      throw UsageError("print has no option '" + words[i] + "'");
    }
    parsed.files.push_back(words[i]);
  }
  if (parsed.files.empty()) parsed.files.push_back("-");
  if (std::count(parsed.files.begin(), parsed.files.end(), "-") > 1) {
    throw UsageError("standard input can be printed once only");
  }
  if (!parsed.queue.empty() && !request.output.empty()) throw UsageError("print takes --queue or --output, not both");
  if (parsed.files.size() > 1 && !request.output.empty() && request.output != "-") {
    throw UsageError("--output PATH takes the job of one FILE; print several into the spool directory or to -");
  }
  return parsed;
}

// The document's descriptor: the named file, opened for its job, or standard input for "-".
class Document {
 public:
  explicit Document(const std::string& file) {
    if (file == "-") return;
    file_.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (file_.get() < 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  }

  int fd() const { return IsStandardInput() ? STDIN_FILENO : file_.get(); }
  // Whether the document is a file that does not begin as PostScript does ("%!"); standard input
  // is not looked at before it prints.
  bool IsOtherThanPostScript() const {
    char start[2] = {};
    return !IsStandardInput() && ::pread(file_.get(), start, sizeof start, 0) >= 0 &&
           (start[0] != '%' || start[1] != '!');
  }

 private:
  bool IsStandardInput() const { return file_.get() < 0; }

  platform::FileDescriptor file_;  // none for standard input, which stays open
};

// Checks a document before any job starts, without taking any of it: a regular file must open and,
// unless it goes to a queue (where the server's chain converts other documents), begin with "%!"
// (else UsageError); anything else (a FIFO, a device) is only opened, and found out, when its job
// reads it, since opening a pipe for a look would take its data from its writer.
void CheckDocument(const std::string& file, bool to_queue) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return;
  const Document document(file);
  if (to_queue) return;
  char start[2] = {};
  const ssize_t count = ::pread(document.fd(), start, sizeof start, 0);
  if (count < 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  if (count != 2 || start[0] != '%' || start[1] != '!') {
    throw UsageError(std::string(tarken::host::NotPostScriptError(file).what()) +
                     "; nothing was printed (print it to a queue of the print service, which converts it, or "
                     "convert it to PostScript first)");
  }
}

// The attributes of a job whose document goes as it is: lp's options given, then the record's
// options that differ from the queue's defaults, from which the server's filter writes the
// ticket. The password never travels as a job attribute, since the server shows and logs them.
std::vector<std::pair<std::string, std::string>> AsIsAttributes(const tarken::cups::ServiceQueue& queue,
                                                                const options::JobOptions& record,
                                                                const PrintWords& parsed) {
  std::vector<std::pair<std::string, std::string>> attributes = parsed.job_attributes;
  for (const auto& own : tarken::printers::QueueJobOptions(queue, record)) attributes.push_back(own);
  if (!options::Text(record, options::Field::Password).empty()) {
    std::cerr << "tarken: the account password is left out of a job whose document is not PostScript (the print "
                 "server shows a job's options to other users); to print with it, convert the document to "
                 "PostScript first, as in: pdftops FILE - | tarken print --queue "
              << queue.name << "\n";
  }
  return attributes;
}

// The name of the user who runs the command, as the print server gets it for a job.
std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : std::to_string(::geteuid());
}

// The job attributes of the description options: those given with -o, and the user's own for the
// queue (lpoptions) where the job gives none, as lp sends them.
void AddDescriptionAttributes(PrintWords& parsed, const tarken::printers::ChosenPrinter& chosen) {
  for (const auto& [option, choice] : parsed.described)
    parsed.job_attributes.emplace_back(option->job_attribute, choice);
  for (const tarken::printers::DescriptionValue& described : tarken::printers::DescriptionValues(chosen)) {
    const std::string_view attribute = described.option->job_attribute;
    const bool given = std::any_of(parsed.job_attributes.begin(), parsed.job_attributes.end(),
                                   [&](const auto& job_attribute) { return job_attribute.first == attribute; });
    if (described.own && !given) parsed.job_attributes.emplace_back(attribute, described.value);
  }
}

}  // namespace

int RunPrintCommand(const GlobalOptions& options, const std::vector<std::string>& words) {
  if (AsksForHelp(words)) {
    std::cout << kUsage;
    return kExitSuccess;
  }
  PrintWords parsed = ParseWords(words);
  TakePasswordFromInput(parsed.job_options, std::count(parsed.files.begin(), parsed.files.end(), "-") > 0);
  const auto store = tarken::host::SettingsStore::Open(options.store_path);
  const bool queue_named = !parsed.queue.empty();
  GlobalOptions chosen_options = options;
  if (queue_named) {
    chosen_options.printer = parsed.queue;
    chosen_options.printer_named = true;
  }
  const tarken::printers::ChosenPrinter chosen =
      tarken::printers::ChoosePrinter(*store, WantedPrinter(chosen_options, queue_named));
  if (queue_named && !chosen.queue) {
    throw std::runtime_error(chosen.server_problem.empty()
                                 ? "no queue named " + parsed.queue + " that uses a tarken printer description"
                                 : chosen.server_problem);
  }
  const bool to_queue = chosen.queue && parsed.request.output.empty();
  // A job for lp's default destination that is not a tarken queue would land in a local spool
  // folder, printing nothing; a local printer gets jobs only when it is named or chosen as the default.
  if (!chosen.foreign_default.empty() && !chosen.local_default_chosen && parsed.request.output.empty()) {
    throw std::runtime_error(
        "lp's default destination " + chosen.foreign_default +
        " is not a tarken queue, so nothing was printed (print to a tarken queue with -d QUEUE, "
        "to a local printer with -d NAME, or make one the default with tarken printers default NAME)");
  }
  if (!to_queue && !parsed.described.empty()) {
    throw UsageError("-o " + std::string(parsed.described.front().first->keyword) +
                     " is the paper size that a queue's jobs ask the print service for: print to a queue for it "
                     "(a local print keeps the document's own paper size)");
  }
  if (to_queue) AddDescriptionAttributes(parsed, chosen);
  if (!to_queue && !parsed.job_attributes.empty()) {
    for (const auto& [name, value] : parsed.job_attributes) {
      const options::StandardAttribute* attribute = options::FindStandardAttribute(name);
      if (attribute != nullptr && attribute->kind == options::AttributeKind::kPrintService) {
        throw UsageError((name == "copies" ? std::string("-n") : "-o " + name) +
                         " is carried out by the print service's chain: print to a queue for it "
                         "(a local print makes one copy of every page)");
      }
    }
  }
  const auto opened = tarken::printers::OpenChosenPrinter(*store, chosen);
  tarken::host::Printer& printer = *opened;
  options::JobOptions record = printer.LoadOptions();
  const options::OptionModel option_model(printer.description().model);
  // The job's options go over the stored record in the session's pending layer: the tickets of
  // these jobs carry them and nothing commits them. The option rules settle or refuse them as
  // options set does, and a job whose record breaks a rule is not printed.
  std::vector<std::string> notices;
  try {
    notices = options::ApplyJobChoices(option_model, record, StandardSettings(option_model, parsed.standard_options),
                                       parsed.job_options);
  } catch (const options::OptionError& error) {
    throw UsageError(std::string(error.what()) + "\nnothing was printed (tarken options list shows the choices)");
  }
  try {
    options::RequireConstraintsHeld(option_model, record, "the job's options break the option rules:");
  } catch (const options::OptionError& error) {
    throw UsageError(std::string(error.what()) +
                     "\nnothing was printed (tarken options check reports the stored options)");
  }
  for (const std::string& notice : notices) std::cerr << "tarken: this job: " << notice << "\n";
  // A queue's job is the user's, as lp makes it, unless an option names another owner.
  if (chosen.queue && options::Text(record, options::Field::DocOwner).empty()) {
    const options::Option& owner = option_model.Get(options::Field::DocOwner);
    options::OptionModel::Apply(record, option_model.ParseValue(owner, UserName(), options::ParseMode::kRaw));
  }
  printer.SetPendingOptions(record);
  // Every document is checked before the first job starts, so a missing or unreadable file, or one
  // that is not PostScript for a local print, prints nothing; each is opened again when its job
  // starts, so that the command holds one document open at a time however many it prints.
  for (const std::string& file : parsed.files) {
    if (file != "-") CheckDocument(file, to_queue);
  }
  const std::unique_ptr<tarken::cups::QueueConnection> queue =
      to_queue ? tarken::cups::LoadPrintService().OpenQueue(chosen.name) : nullptr;

  for (std::size_t i = 0; i < parsed.files.size(); ++i) {
    const std::string& file = parsed.files[i];
    tarken::host::PrintRequest request = parsed.request;
    request.spool_directory = tarken::host::PrinterSpoolFolder(store->path(), printer.name());
    if (file != "-") {
      request.input_name = file;
      if (!parsed.title_given) request.title = std::filesystem::path(file).filename().string();
    }
    const Document document(file);
    request.input = document.fd();
    try {
      if (queue != nullptr && document.IsOtherThanPostScript()) {
        const int job_id =
            queue->PrintAsIs(request.input, request.title, AsIsAttributes(*chosen.queue, record, parsed));
        std::cout << "request id is " << chosen.name << "-" << job_id << " (1 file(s))" << std::endl;
        continue;
      }
      if (queue != nullptr) {
        const int job_id = queue->Print(printer.session(), request, parsed.job_attributes);
        std::cout << "request id is " << chosen.name << "-" << job_id << " (1 file(s))" << std::endl;
        continue;
      }
      const tarken::host::PrintedJob printed = tarken::host::PrintDocument(printer.session(), request);
      // A job written in place may be on standard output, where a path would join the job.
      if (!printed.in_place) std::cout << printed.path << std::endl;
    } catch (const tarken::host::NotPostScriptError& error) {
      throw UsageError(std::string(error.what()) +
                       (queue != nullptr ? "; a document read from standard input must be PostScript: print the file"
                                         : "; print it to a queue of the print service, which converts it, or "
                                           "convert it to PostScript first"));
    }
  }
  return kExitSuccess;
}

}  // namespace cli
