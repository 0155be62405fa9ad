// SPDX-License-Identifier: Apache-2.0
#include "gui/printer_memory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

namespace gui {
namespace {

// Keeps a few settings between runs as key=value lines in one file. A read parses the whole file
// into a map. A write reads that map afresh, sets one key and writes all of it back, so other keys
// survive. The public functions for printer and size sit on top of this, and the size is checked
// both on its way in and on its way out. No copy stays in memory between calls.
constexpr const char* kPrinterKey = "printer";
constexpr const char* kSizeKey = "size";

using Memory = std::map<std::string, std::string>;

Memory ReadMemory() {
  Memory memory;
  const std::string path = PrinterMemoryPath();
  if (path.empty()) return memory;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t equals = line.find('=');
    // The split is at the first '=', so "printer=a=b" gives the value "a=b", while "size=" is
    // skipped.
    if (equals == std::string::npos || equals + 1 == line.size()) continue;
    // emplace keeps the first of two lines with the same key.
    memory.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return memory;
}

void Remember(const std::string& key, const std::string& value) {
  const std::string path = PrinterMemoryPath();
  // A line break in the value would read back as a second line.
  if (path.empty() || value.empty() || value.find('\n') != std::string::npos) return;
  Memory memory = ReadMemory();
  memory[key] = value;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::trunc);
    for (const auto& [each, remembered] : memory) file << each << "=" << remembered << "\n";
    // Flushing brings write errors out before the rename, so the old file is replaced only after a
    // successful write.
    if (!file.flush()) {
      std::remove(temporary.c_str());
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::remove(temporary.c_str());
}

}  // namespace

std::string PrinterMemoryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return std::string(config) + "/tarken/tarken-properties.conf";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config/tarken/tarken-properties.conf";
}

std::optional<std::string> RememberedPrinter() {
  const Memory memory = ReadMemory();
  const auto found = memory.find(kPrinterKey);
  if (found == memory.end()) return std::nullopt;
  return found->second;
}

void RememberPrinter(const std::string& name) { Remember(kPrinterKey, name); }

std::optional<QSize> RememberedSize() {
  const Memory memory = ReadMemory();
  const auto found = memory.find(kSizeKey);
  if (found == memory.end()) return std::nullopt;
  int width = 0, height = 0;
  char end = 0;
  // The %c catches trailing text: "640x480" converts two fields and passes, "640x480px" converts
  // three and is refused.
  if (std::sscanf(found->second.c_str(), "%dx%d%c", &width, &height, &end) != 2) return std::nullopt;
  const QSize size(width, height);
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  return size;
}

void RememberSize(const QSize& size) {
  if (!size.isValid() || size.isEmpty()) return;
  Remember(kSizeKey, std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

bool NamesAPrinter(int argc, char** argv) {
  const char* printer = std::getenv("PRINTER");
  if (printer != nullptr && *printer != '\0') return true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word.starts_with("-d") || word == "--printer" || word.starts_with("--printer=")) return true;
  }
  return false;
}

}  // namespace gui
