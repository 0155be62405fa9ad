// SPDX-License-Identifier: Apache-2.0
#include "gui/printer_memory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace gui {

// Keeps one printer name between runs; reading and writing share one path function, and its empty
// result makes reading give nullopt and writing do nothing. A relative XDG_CONFIG_HOME counts as
// unset. Reader and writer must agree on the `printer=` prefix, which is spelled out in both.
std::string PrinterMemoryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return std::string(config) + "/tarken/tarken-properties.conf";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config/tarken/tarken-properties.conf";
}

std::optional<std::string> RememberedPrinter() {
  const std::string path = PrinterMemoryPath();
  if (path.empty()) return std::nullopt;
  std::ifstream file(path);
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  constexpr std::string_view kKey = "printer=";
  // `printer=` alone counts as nothing remembered; `printer=lab` yields `lab`.
  if (!line.starts_with(kKey) || line.size() == kKey.size()) return std::nullopt;
  return line.substr(kKey.size());
}

void RememberPrinter(const std::string& name) {
  const std::string path = PrinterMemoryPath();
  // The reader takes only the first line, so a name with a line break could not come back whole.
  if (path.empty() || name.find('\n') != std::string::npos) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << "printer=" << name << "\n";
    // A folder that could not be made shows up here too, before the rename touches the old file.
    if (!file.flush()) {
      std::remove(temporary.c_str());
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::remove(temporary.c_str());
}

bool NamesAPrinter(int argc, char** argv) {
  const char* printer = std::getenv("PRINTER");
  if (printer != nullptr && *printer != '\0') return true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Words after `--` are not options.
    if (word == "--") break;
    if (word.starts_with("-d") || word == "--printer" || word.starts_with("--printer=")) return true;
  }
  return false;
}

}  // namespace gui
