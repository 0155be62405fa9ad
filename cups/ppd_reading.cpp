// SPDX-License-Identifier: Apache-2.0
#include "cups/ppd_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "cups/cups_error.h"
#include "platform/posix_io.h"

namespace tarken::cups {
namespace {

// Loads a whole description into memory under a size limit, then walks it line by line and keeps
// two kinds of line: the model number and the marked defaults. Other lines are skipped without an
// error, but a failed read, an oversized file or an overlong line ends the reading with a
// CupsError.
constexpr std::string_view kDefaultPrefix = "*Default";
constexpr std::string_view kModelNumber = "*cupsModelNumber:";

std::string_view Trimmed(std::string_view text) {
  // The carriage return is trimmed too, so a file with CRLF line ends gives the same values.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

[[noreturn]] void CannotRead(const std::string& path, const std::string& cause) {
  throw CupsError("cannot read the printer description " + path + ": " + cause);
}

// The file's bytes, at most one more than a description can hold.
std::string ReadBounded(const std::string& path) {
  const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) CannotRead(path, std::strerror(errno));
  std::string text;
  char block[64 * 1024];
  // The limit is 1048576 bytes, and the loop may take one byte more to tell a full file from a
  // larger one. At exactly 1048576 bytes it asks for one more, gets 0 and returns; if that byte
  // arrives, the loop ends and the file is refused.
  while (text.size() <= kLargestDescription) {
    const ssize_t got = ::read(file.get(), block, std::min(sizeof block, kLargestDescription + 1 - text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) CannotRead(path, std::strerror(errno));
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
  }
  CannotRead(path,
             "it is larger than a printer description can be (" + std::to_string(kLargestDescription) + " bytes)");
}

void ReadLine(std::string_view text, PrinterDescriptionFacts& facts) {
  if (text.starts_with(kModelNumber)) {
    const std::string_view number = Trimmed(text.substr(kModelNumber.size()));
    int model = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), model);
    // The whole trimmed text must be a number: "12x", an empty value or one too large for an int
    // leaves the model as it was. A later valid line replaces an earlier one.
    if (error == std::errc() && end == number.data() + number.size()) facts.model = model;
    return;
  }
  if (!text.starts_with(kDefaultPrefix)) return;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view keyword = text.substr(kDefaultPrefix.size(), colon - kDefaultPrefix.size());
  if (keyword.empty() || keyword.find_first_of(" \t") != std::string_view::npos) return;
  // A repeated keyword is added again, not merged. The strings are copies, since the line is only
  // a view into the caller's text.
  facts.defaults.push_back({std::string(keyword), std::string(Trimmed(text.substr(colon + 1)))});
}

}  // namespace

PrinterDescriptionFacts ReadPrinterDescription(const std::string& path) {
  const std::string text = ReadBounded(path);
  PrinterDescriptionFacts facts;
  std::size_t line_number = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a line end is still read, and a line end at the very end of the file
    // adds no empty line.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    ++line_number;
    if (line.size() > kLongestDescriptionLine) {
      CannotRead(path, "line " + std::to_string(line_number) + " is longer than a printer description's line can be (" +
                           std::to_string(kLongestDescriptionLine) + " bytes)");
    }
    ReadLine(line, facts);
  }
  return facts;
}

}  // namespace tarken::cups
