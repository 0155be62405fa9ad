// SPDX-License-Identifier: Apache-2.0
#include "about/driver_files.h"

#include <algorithm>

#include "about/bounded_text.h"
#include "platform/printer_data.h"
#include "platform/registry.h"

namespace about {

// Joins kPrinterDriversKey and the model into a key path, queries one value there and closes the
// key before looking at the result; the two readers below differ only in the value name they pass.
DWORD ReadDriverValue(const char* model, const char* value_name, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  char path[kDriverKeyPathSize] = "";
  AppendCut(path, sizeof path, kPrinterDriversKey);
  AppendCut(path, sizeof path, model == nullptr ? "" : model);

  HKEY key = 0;
  if (RegOpenKey(HKEY_LOCAL_MACHINE, path, &key) != ERROR_SUCCESS) return 0;
  // Goes in as the buffer's capacity and comes back as the value's byte count.
  DWORD count = static_cast<DWORD>(size);
  const DWORD queried = RegQueryValueEx(key, value_name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &count);
  RegCloseKey(key);
  if (queried != ERROR_SUCCESS) {
    buffer[0] = '\0';
    return 0;
  }
  // A value need not end in a NUL, nor leave room for one.
  buffer[std::min<std::size_t>(count, size - 1)] = '\0';
  // The count is not cut with the text: a value of 64 bytes in a 64-byte buffer returns 64, though
  // its last byte gave way to the NUL.
  return count;
}

DWORD ReadDriverFile(const char* model, char* buffer, std::size_t size) {
  return ReadDriverValue(model, "Driver", buffer, size);
}

DWORD ReadDriverDataFile(const char* model, char* buffer, std::size_t size) {
  return ReadDriverValue(model, "Data File", buffer, size);
}

}  // namespace about
