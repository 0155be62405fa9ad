// `tarken print`: prints a PostScript document to the printer, through the plug-in and any chained
// spool libraries, into the printer's spool directory, a file or standard output.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "cli/commands.h"
#include "host/print_job.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/spool_location.h"

namespace cli {
namespace {

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] print [FILE|-] [--output PATH|-] [--title TEXT]\n"
    "                                                    [--chain LIBRARY]...\n"
    "Prints a PostScript document (FILE, or standard input when it is \"-\" or missing) with the\n"
    "job ticket of the stored options inserted at the end of its header.\n"
    "  --output PATH     write the job to PATH instead of the printer's spool directory\n"
    "  --output -        write the job to standard output\n"
    "  --title TEXT      the job's title (default: the file's name)\n"
    "  --chain LIBRARY   pass the job through a chained spool library; each one adds a stage, in\n"
    "                    the order given\n"
    "Prints where the job went, unless the job goes to standard output.\n";

struct PrintWords {
  std::string file = "-";
  bool file_given = false;
  bool title_given = false;
  tarken::host::PrintRequest request;
};

// The value of `--name VALUE` or `--name=VALUE` at words[i]; advances i past it.
bool TakeValue(const std::vector<std::string>& words, std::size_t& i, const std::string& name,
               std::string& value) {
  if (words[i] == name) {
    if (i + 1 >= words.size()) throw UsageError(name + " needs a value");
    value = words[++i];
    return true;
  }
  if (words[i].rfind(name + "=", 0) == 0) {
    value = words[i].substr(name.size() + 1);
    return true;
  }
  return false;
}

PrintWords ParseWords(const std::vector<std::string>& words) {
  PrintWords parsed;
  tarken::host::PrintRequest& request = parsed.request;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string chained;
    if (TakeValue(words, i, "--output", request.output)) {
      if (request.output.empty()) throw UsageError("--output needs a path or -");
      continue;
    }
    if (TakeValue(words, i, "--title", request.title)) {
      parsed.title_given = true;
      continue;
    }
    if (TakeValue(words, i, "--chain", chained)) {
      if (chained.empty()) throw UsageError("--chain needs a library");
      request.chain.push_back(chained);
      continue;
    }
    if (words[i].rfind("--", 0) == 0) throw UsageError("print has no option '" + words[i] + "'");
    if (parsed.file_given) throw UsageError("print takes one FILE, not also '" + words[i] + "'");
    parsed.file = words[i];
    parsed.file_given = true;
  }
  return parsed;
}

// The document's descriptor: the named file, opened for the command's length, or standard input
// for "-".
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

}  // namespace

int RunPrintCommand(const GlobalOptions& options, const std::vector<std::string>& words) {
  if (AsksForHelp(words)) {
    std::cout << kUsage;
    return kExitSuccess;
  }
  PrintWords parsed = ParseWords(words);
  tarken::host::PrintRequest& request = parsed.request;
  if (parsed.file != "-") {
    request.input_name = parsed.file;
    if (!parsed.title_given) request.title = std::filesystem::path(parsed.file).filename().string();
  }
  const auto store = tarken::host::SettingsStore::Open(options.store_path);
  tarken::host::Printer printer(*store, options.printer);
  request.spool_directory = tarken::host::PrinterSpoolFolder(store->path(), printer.name());

  const Document document(parsed.file);
  request.input = document.fd();
  tarken::host::PrintedJob printed;
  try {
    printed = tarken::host::PrintDocument(printer.session(), request);
  } catch (const tarken::host::NotPostScriptError& error) {
    throw UsageError(error.what());
  }
  if (printed.path != "-") std::cout << printed.path << "\n";
  return kExitSuccess;
}

}  // namespace cli
