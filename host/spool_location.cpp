// SPDX-License-Identifier: Apache-2.0
#include "host/spool_location.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "host/host_error.h"
#include "host/store_location.h"

namespace tarken::host {
namespace {

// Turns a printer's name into a single folder name beneath the store's "spool" folder and measures
// that name against the file system's limit. Both public functions build the name through
// FolderName, so the length that is checked is the length of the folder that is later used. The
// check asks the disk for its limit but creates nothing, and the path function only puts a string
// together.
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr long kUsualNameLimit = 255;

bool KeptInFolderName(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || (c == '.' && !first);
}

// '%' is not among the kept characters, so it is written as "%25" and cannot be confused with an
// escape. A leading '.' becomes "%2E", which rules out "." and ".." as results.
std::string FolderName(const std::string& printer) {
  std::string name;
  for (const char c : printer) {
    if (KeptInFolderName(c, name.empty())) {
      name += c;
      continue;
    }
    // A plain char may be negative, and its shifted value would then index before the digits; byte
    // 0xE9 gives "%E9".
    const auto byte = static_cast<unsigned char>(c);
    name += '%';
    name += kHexDigits[byte >> 4];
    name += kHexDigits[byte & 0x0F];
  }
  // An empty name would make the path end at "spool" itself. A lone "%" stands for no other name,
  // since an escape has two digits after it.
  return name.empty() ? std::string("%") : name;
}

// The longest name the file system under the folder takes: asked of the nearest folder that exists.
long NameLimit(std::filesystem::path folder) {
  std::error_code error;
  while (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    // The root is its own parent, so without this stop the loop would never end on it.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  // A relative path can run out of parents; the current folder is asked then. pathconf gives -1
  // for a failure as well as for no limit, and both lead to the usual limit.
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? limit : kUsualNameLimit;
}

}  // namespace

void RequireSpoolFolderNameFits(const std::string& store_path, const std::string& printer) {
  const std::size_t length = FolderName(printer).size();
  const long limit = NameLimit(std::filesystem::path(StoreFolder(store_path)) / "spool");
  if (length <= static_cast<std::size_t>(limit)) return;
  throw InvalidRequest("a printer name of " + std::to_string(printer.size()) +
                       " bytes is too long: its spool folder name would be " + std::to_string(length) +
                       " bytes, more than the file system's limit of " + std::to_string(limit) + " bytes");
}

std::string PrinterSpoolFolder(const std::string& store_path, const std::string& printer) {
  return (std::filesystem::path(StoreFolder(store_path)) / "spool" / FolderName(printer)).string();
}

}  // namespace tarken::host
