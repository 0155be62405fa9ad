// `tarken print`: prints a PostScript document to the printer, through the plug-in and any chained
// spool libraries, into the printer's spool directory, a file or standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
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

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] print [FILE|-]... [-o NAME=VALUE]...\n"
    "                      [--output PATH|-] [--title TEXT] [--chain LIBRARY]... [--queue QUEUE]\n"
    "Prints PostScript documents, one job for each FILE (standard input when it is \"-\" or when\n"
    "no FILE is given), with the job ticket inserted at the end of each header.\n"
    "  -o NAME=VALUE     an option for these jobs only, over the stored ones, checked as options\n"
    "                    set checks it (also -oNAME=VALUE; repeatable); the store is not changed\n"
    "  --output PATH     write the job to PATH instead of the printer's spool directory (one FILE):\n"
    "                    a file is replaced whole once the job is on disk; a device, FIFO or\n"
    "                    socket is written in place\n"
    "  --output -        write the jobs to standard output, unsynced, as a filter does\n"
    "  --title TEXT      the jobs' title (default: each file's name)\n"
    "  --chain LIBRARY   pass the jobs through a chained spool library; each one adds a stage, in\n"
    "                    the order given\n"
    "  --queue QUEUE     send the jobs to the print service's queue QUEUE (see tarken queue)\n"
    "Prints the file that each job became; a job written in place prints nothing; a job sent to a\n"
    "queue prints its request id.\n";

struct PrintWords {
  std::vector<std::string> files;
  std::vector<std::string> job_options;  // NAME=VALUE, in the order given
  bool title_given = false;
  std::string queue;
  tarken::host::PrintRequest request;
};

PrintWords ParseWords(const std::vector<std::string>& words) {
  PrintWords parsed;
  tarken::host::PrintRequest& request = parsed.request;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string chained;
    const bool output_given = !request.output.empty();
    if (TakeOption(words, i, "--output", "a path or -", request.output)) {
      if (request.output.empty()) throw UsageError("--output needs a path or -");
      if (output_given) throw UsageError("--output is given more than once; a job goes to one place");
      continue;
    }
    if (TakeOption(words, i, "--title", "the jobs' title", request.title)) {
      parsed.title_given = true;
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
      parsed.job_options.push_back(words[++i]);
      continue;
    }
    if (words[i].rfind("-o", 0) == 0) {
      parsed.job_options.push_back(words[i].substr(2));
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
  explicit Document(const std::string& file)
      : fd_(file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  }
  ~Document() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

// Checks a document before any job starts, without taking any of it: a regular file must open and
// begin with "%!" (else UsageError); anything else (a FIFO, a device) is only opened, and found
// out, when its job reads it, since opening a pipe for a look would take its data from its writer.
void CheckDocument(const std::string& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return;
  const Document document(file);
  char start[2] = {};
  const ssize_t count = ::pread(document.fd(), start, sizeof start, 0);
  if (count < 0) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  if (count != 2 || start[0] != '%' || start[1] != '!') {
    throw UsageError(std::string(tarken::host::NotPostScriptError(file).what()) + "; nothing was printed");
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
  tarken::host::Printer printer(*store, options.printer);
  // The job's options go over the stored record in the session's pending layer: the tickets of
  // these jobs carry them and nothing commits them. The option rules settle or refuse them as
  // options set does, and a job whose record breaks a rule is not printed.
  const options::OptionModel model(printer.description().model);
  options::JobOptions record = printer.LoadOptions();
  std::vector<std::string> notices;
  try {
    notices = options::ApplyAssignmentsWithConstraints(model, record, parsed.job_options, options::ParseMode::kChecked);
  } catch (const options::OptionError& error) {
    throw UsageError(std::string(error.what()) + "\nnothing was printed (tarken options list shows the choices)");
  }
  try {
    options::RequireConstraintsHeld(model, record, "the job's options break the option rules:");
  } catch (const options::OptionError& error) {
    throw UsageError(std::string(error.what()) +
                     "\nnothing was printed (tarken options check reports the stored options)");
  }
  for (const std::string& notice : notices) std::cerr << "tarken: this job: " << notice << "\n";
  if (!parsed.job_options.empty()) printer.SetPendingOptions(record);
  // Every document is checked before the first job starts, so a missing or unreadable file, or one
  // that is not PostScript, prints nothing; each is opened again when its job starts, so that the
  // command holds one document open at a time however many it prints.
  for (const std::string& file : parsed.files) {
    if (file != "-") CheckDocument(file);
  }
  const std::unique_ptr<tarken::cups::QueueConnection> queue =
      parsed.queue.empty() ? nullptr : tarken::cups::LoadPrintService().OpenQueue(parsed.queue);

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
      if (queue != nullptr) {
        const int job_id = queue->Print(printer.session(), request);
        std::cout << "request id is " << parsed.queue << "-" << job_id << " (1 file(s))" << std::endl;
        continue;
      }
      const tarken::host::PrintedJob printed = tarken::host::PrintDocument(printer.session(), request);
      // A job written in place may be on standard output, where a path would join the job.
      if (!printed.in_place) std::cout << printed.path << std::endl;
    } catch (const tarken::host::NotPostScriptError& error) {
      throw UsageError(error.what());
    }
  }
  return kExitSuccess;
}

}  // namespace cli
