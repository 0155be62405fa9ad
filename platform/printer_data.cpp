// SPDX-License-Identifier: Apache-2.0
#include "platform/printer_data.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/single_thread.h"

namespace {

// Keeps typed byte values in one map, from printer name to value number, which the setters fill
// and DRVGETPRINTERDATA copies out of. A printer becomes known once a first value is stored under
// its name, and is unknown again after ClearPrinterData. The map has no lock, so access to it
// first asserts the platform thread.
struct PrinterValue {
  DWORD type = REG_BINARY;
  std::vector<BYTE> bytes;
};

using PrinterValues = std::map<UINT, PrinterValue>;

std::map<std::string, PrinterValues, std::less<>>& Printers() {
  static std::map<std::string, PrinterValues, std::less<>> printers;
  return printers;
}

}  // namespace

DWORD DRVGETPRINTERDATA(const char* printer, const char* value, DWORD* type, BYTE* data, DWORD size, DWORD* needed) {
  platform::AssertPlatformThread();
  if (printer == nullptr || data == nullptr) return ERROR_INVALID_PARAMETER;
  const auto values = Printers().find(std::string_view(printer));
  if (values == Printers().end()) return ERROR_INVALID_PRINTER_NAME;
  if (value == nullptr || !IS_INTRESOURCE(value)) return ERROR_FILE_NOT_FOUND;
  const auto found = values->second.find(RESOURCE_ID(value));
  if (found == values->second.end()) return ERROR_FILE_NOT_FOUND;
  const PrinterValue& stored = found->second;
  // Type and size are reported before the room is checked, so a caller can pass size 0 with a
  // non-null buffer, read *needed and call again.
  if (type != nullptr) *type = stored.type;
  if (needed != nullptr) *needed = static_cast<DWORD>(stored.bytes.size());
  if (size < stored.bytes.size()) return ERROR_MORE_DATA;
  std::copy(stored.bytes.begin(), stored.bytes.end(), data);
  return ERROR_SUCCESS;
}

namespace platform {

void SetPrinterData(std::string_view printer, UINT value, DWORD type, std::span<const BYTE> data) {
  AssertPlatformThread();
  Printers()[std::string(printer)][value] = PrinterValue{type, std::vector<BYTE>(data.begin(), data.end())};
}

void SetPrinterText(std::string_view printer, UINT value, std::string_view text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  // The NUL counts in the stored size: "ABC" takes 4 bytes, and a 3-byte buffer gets
  // ERROR_MORE_DATA.
  bytes.push_back(0);
  SetPrinterData(printer, value, REG_SZ, bytes);
}

namespace testing {

void ClearPrinterData() {
  AssertPlatformThread();
  Printers().clear();
}

}  // namespace testing
}  // namespace platform
