#include "host/spool_location.h"

#include <filesystem>

#include "host/store_location.h"

namespace tarken::host {
namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

bool KeptInFolderName(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '_' || c == '-' || (c == '.' && !first);
}

std::string FolderName(const std::string& printer) {
  std::string name;
  for (const char c : printer) {
    if (KeptInFolderName(c, name.empty())) {
      name += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    name += '%';
    name += kHexDigits[byte >> 4];
    name += kHexDigits[byte & 0x0F];
  }
  return name.empty() ? std::string("%") : name;
}

}  // namespace

std::string PrinterSpoolFolder(const std::string& store_path, const std::string& printer) {
  return (std::filesystem::path(StoreFolder(store_path)) / "spool" / FolderName(printer)).string();
}

}  // namespace tarken::host
