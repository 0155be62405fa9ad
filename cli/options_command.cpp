// `tarken options`: the stored option record of a printer, shown, set field by field, exported
// and imported as its raw 280 bytes, or reset to the first-time defaults.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/json.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/job_options.h"

namespace cli {
namespace {

using options::Field;
using options::FieldInfo;
using options::FieldKind;
using options::JobOptions;

constexpr const char* kUsage =
    "usage: tarken [--store PATH] [--printer NAME] options COMMAND\n"
    "  show [--json]           every option field with its stored value\n"
    "  set NAME=VALUE...       store raw field values, all in one commit\n"
    "  export [FILE|-]         write the stored record's 280 bytes\n"
    "  import [FILE|-]         store a record of exactly 280 bytes\n"
    "  reset                   forget the stored options and install the printer again\n";

constexpr const char* kPasswordMask = "********";

// A field's value as the command shows it: numbers signed, the password masked.
std::string ShownText(const JobOptions& record, const FieldInfo& info) {
  const std::string_view text = options::Text(record, info.field);
  if (info.field == Field::Password && !text.empty()) return kPasswordMask;
  return std::string(text);
}

void Show(const JobOptions& record, bool json) {
  std::ostringstream out;
  const char* separator = "";
  if (json) out << "{";
  for (const FieldInfo& info : options::FieldTable()) {
    const std::string value = info.kind == FieldKind::Number
                                  ? std::to_string(options::Signed(record, info.field))
                                  : JsonString(ShownText(record, info));
    if (json) {
      out << separator << JsonString(info.name) << ": " << value;
      separator = ", ";
    } else {
      out << info.name << "=" << value << "\n";
    }
  }
  if (json) out << "}\n";
  std::cout << out.str();
}

// Applies one NAME=VALUE to the record; throws UsageError naming the field and the rule.
void ApplyAssignment(JobOptions& record, const std::string& assignment) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    throw UsageError("'" + assignment + "' is not NAME=VALUE");
  }
  const std::string name = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  const std::optional<Field> field = options::FindField(name);
  if (!field) throw UsageError("no option field is named '" + name + "'");
  const FieldInfo& info = options::Info(*field);
  if (info.kind == FieldKind::Text) {
    if (value.size() > info.max_chars) {
      throw UsageError(name + " holds at most " + std::to_string(info.max_chars) +
                       " characters, not " + std::to_string(value.size()));
    }
    options::SetText(record, *field, value);
    return;
  }
  std::size_t used = 0;
  long number = 0;
  try {
    number = std::stol(value, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (value.empty() || used != value.size() || number < -32768 || number > 65535) {
    throw UsageError(name + " takes a whole number from -32768 to 65535, not '" + value + "'");
  }
  options::SetWord(record, *field, static_cast<uint16_t>(number));
}

void Set(tarken::host::Printer& printer, const std::vector<std::string>& assignments) {
  if (assignments.empty()) throw UsageError("options set needs at least one NAME=VALUE");
  JobOptions record = printer.LoadOptions();
  for (const std::string& assignment : assignments) ApplyAssignment(record, assignment);
  printer.StoreOptions(record);
}

std::string FileCause(const std::string& path) { return path + ": " + std::strerror(errno); }

int Export(tarken::host::Printer& printer, const std::string& path) {
  const JobOptions record = printer.LoadOptions();
  const auto* bytes = reinterpret_cast<const char*>(record.bytes.data());
  if (path == "-") {
    std::cout.write(bytes, static_cast<std::streamsize>(record.bytes.size()));
    std::cout.flush();
    return std::cout ? kExitSuccess : kExitFailure;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(bytes, static_cast<std::streamsize>(record.bytes.size()));
  if (file) file.close();
  if (!file) {
    std::cerr << "tarken: cannot write " << FileCause(path) << "\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

// The record that `options import` stores, read before the store is locked for writing.
JobOptions ReadImportedRecord(const std::string& path) {
  std::string bytes;
  if (path == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + FileCause(path));
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (bytes.size() != options::kJobOptionsSize) {
    throw UsageError("an option record is exactly 280 bytes; " + (path == "-" ? "the input" : path) +
                     " holds " + std::to_string(bytes.size()));
  }
  JobOptions record;
  std::memcpy(record.bytes.data(), bytes.data(), bytes.size());
  return record;
}

// The one optional FILE word of export and import, "-" when it is missing.
std::string FileWord(const std::vector<std::string>& words) {
  if (words.size() > 2) throw UsageError("options " + words[0] + " takes one FILE at most");
  return words.size() == 2 ? words[1] : "-";
}

}  // namespace

int RunOptionsCommand(const GlobalOptions& global, const std::vector<std::string>& words) {
  if (words.empty() || AsksForHelp(words)) {
    std::cout << kUsage;
    return words.empty() ? kExitBadUsage : kExitSuccess;
  }
  const std::string& command = words[0];
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command != "show" && command != "set" && command != "export" && command != "import" &&
      command != "reset") {
    throw UsageError("options has no command '" + command + "'");
  }
  if (command == "show" && !(rest.empty() || (rest.size() == 1 && rest[0] == "--json"))) {
    throw UsageError("options show takes only --json");
  }
  if (command == "reset" && !rest.empty()) throw UsageError("options reset takes no arguments");

  const auto store = tarken::host::SettingsStore::Open(global.store_path);
  if (command == "reset") {
    tarken::host::Printer::Reset(*store, global.printer);
    return kExitSuccess;
  }
  if (command == "show" || command == "export") {
    tarken::host::Printer printer(*store, global.printer);
    if (command == "export") return Export(printer, FileWord(words));
    Show(printer.LoadOptions(), !rest.empty());
    return kExitSuccess;
  }
  const std::optional<JobOptions> imported =
      command == "import" ? std::optional(ReadImportedRecord(FileWord(words))) : std::nullopt;
  // What the command reads and what it stores are one transaction, so no other writer comes between.
  tarken::host::WriteTransaction transaction(*store);
  tarken::host::Printer printer(*store, global.printer);
  if (imported) {
    printer.StoreOptions(*imported);
  } else {
    Set(printer, rest);
  }
  transaction.Commit();
  return kExitSuccess;
}

}  // namespace cli
