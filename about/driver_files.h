// SPDX-License-Identifier: Apache-2.0
// The driver's files as the platform's printer-driver registry lists them: two values of the key
// named after the printer's model under kPrinterDriversKey, each read as text into a fixed buffer.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace about {

inline constexpr std::size_t kDriverKeyPathSize = 512;
inline constexpr std::size_t kDriverTextSize = 64;

// Reads the value `value_name` of the model's driver key (under HKEY_LOCAL_MACHINE) into `buffer`
// of `size` bytes and returns the byte count that the registry reports, 0 when the key does not
// open or the value does not fit or cannot be read. Whatever the registry holds, the buffer ends up
// holding a NUL-terminated text within its size: the value's bytes cut to size - 1, or empty after
// a failure.
DWORD ReadDriverValue(const char* model, const char* value_name, char* buffer, std::size_t size);

// The model's "Driver" value: the file of the printer driver.
DWORD ReadDriverFile(const char* model, char* buffer, std::size_t size);
// The model's "Data File" value: the driver's data file.
DWORD ReadDriverDataFile(const char* model, char* buffer, std::size_t size);

}  // namespace about
